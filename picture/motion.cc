// Block-wise motion compensation over a grid of blocks.
#include "kernels/kernels.h"

namespace tarnel {

void motionCompensate(Picture& destination, const Picture& reference, const MotionVector* vectors,
                      const BlockGrid& grid, Compensation kind) {
    kernels().picture->compensate(destination, reference, vectors, grid, kind);
}

}  // namespace tarnel
