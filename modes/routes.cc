/*
 * Pairs the two coding routes; the function-local static calls chooseRoute on the first
 * modesRoutes call only.
 */
#include "modes/routes.h"

namespace tarnel {

const Route<ModesRoutes> kModesRoutes = {
    {codeErrorFrameWholePicture, codeErrorReference},
    {codeErrorFrameBlockwise, codeErrorFast},
};

const ModesRoutes& modesRoutes() {
    static const ModesRoutes& chosen = chooseRoute(kModesRoutes);
    return chosen;
}

}  // namespace tarnel
