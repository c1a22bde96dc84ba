#include "hosts/cli/cli.h"

namespace tarnel::cli {

void replay(const RecordingSurface& paint, CairoSurface& canvas,
            const std::function<void(int64_t time, int image)>& shown) {
    bool pending = false;  // the window changed since the last picture was passed on
    bool image = false;    // ... and that change began with an image copy
    int64_t since = 0;     // time of the first change
    int images = 0;        // image copies so far
    int begins = -1;       // the image copy the pending picture begins with, -1 for none
    auto changed = [&](int64_t time, int copy = -1) {
        if (!pending) {
            since = time;
            begins = copy;
        }
        pending = true;
    };
    for (const DrawCommand& c : paint.commands) {
        // An image with its label is one picture; a fill, a text in a rectangle or the next
        // image starts another. Other pictures (title, progress) last until the next image.
        bool startsPicture =
            c.op == DrawOp::copyImage ||
            (image && (c.op == DrawOp::fillRect || c.op == DrawOp::drawTextInRect));
        if (pending && startsPicture) {
            shown(since, begins);
            pending = false;
        }
        if (c.op == DrawOp::copyImage) image = true;
        if (startsPicture && c.op != DrawOp::copyImage) image = false;
        switch (c.op) {
            case DrawOp::setTextColor:
                canvas.setTextColor(c.colour);
                break;
            case DrawOp::setTextBackground:
                canvas.setTextBackground(c.colour);
                break;
            case DrawOp::drawText:
                canvas.drawText(c.x, c.y, c.text);
                changed(c.time);
                break;
            case DrawOp::drawTextInRect:
                canvas.drawTextInRect(c.text, c.rect);
                changed(c.time);
                break;
            case DrawOp::fillRect:
                canvas.fillRect(c.rect, c.colour);
                changed(c.time);
                break;
            case DrawOp::copyImage:
                canvas.copyImage(paint.images[c.image].data());
                changed(c.time, images++);
                break;
        }
    }
    if (pending) shown(since, begins);
}

}  // namespace tarnel::cli
