/*
 * Draws kFrameCount frames as a grid of half-size pictures, with a title above and a caption under
 * each. Each frame is converted into one scratch image, copied to one full-size cairo surface and
 * painted scaled onto the sheet. Image and surface are reused, so a frame must be painted before
 * the next one is converted.
 */
#include <cstring>
#include <memory>

#include "hosts/cli/cli.h"
#include "present/present.h"

namespace tarnel::cli {

namespace {

constexpr int kColumns = 5;
constexpr int kMargin = 8;
constexpr int kHeader = 28;
constexpr int kThumbWidth = kCanvasWidth / 2;
constexpr int kThumbHeight = kCanvasHeight / 2;
constexpr int kCaption = 18;
constexpr int kCellWidth = kThumbWidth + kMargin;
constexpr int kCellHeight = kThumbHeight + kCaption + kMargin;

}  // namespace

cairo_surface_t* drawSheet(const SheetInput& input) {
    int rows = (kFrameCount + kColumns - 1) / kColumns;
    cairo_surface_t* sheet = cairo_image_surface_create(
        CAIRO_FORMAT_RGB24, kMargin + kColumns * kCellWidth, kHeader + rows * kCellHeight);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    drawTextBox(cr, kMargin, 8,
                fitTitle(cr, input.title, input.name, kColumns * kCellWidth - kMargin), kInk,
                kPaper);

    auto image = std::make_unique<uint8_t[]>(kImageBytes);
    cairo_surface_t* frame =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, kCanvasWidth, kCanvasHeight);
    for (int i = 0; i < kFrameCount; i++) {
        // Each frame as presentation shows it, at half size.
        if (input.window)
            convertWindow(input.buffer[i], image.get());
        else
            convertCanvas(input.buffer[i], image.get());
        copyScreenImage(image.get(), frame);
        int x = kMargin + (i % kColumns) * kCellWidth;
        int y = kHeader + (i / kColumns) * kCellHeight;
        // Undone before the caption, whose x and y are sheet coordinates; without the restore,
        // shifts and scales would pile up from frame to frame.
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, 0.5, 0.5);
        cairo_set_source_surface(cr, frame, 0, 0);
        // The filter belongs to the source pattern just set, so it is set again for each frame.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
        const char* label = input.bank->frameLabels[i];
        std::string caption = std::to_string(i);
        // The length is bounded, so a label with no zero within kLabelBytes is not read past its
        // end.
        if (input.labels && label[0])
            caption += ": " + latin1ToUtf8({label, strnlen(label, kLabelBytes)});
        drawTextBox(cr, x, y + kThumbHeight + 2, caption, kInk, kPaper);
    }
    cairo_surface_destroy(frame);
    cairo_destroy(cr);
    // The caller owns the sheet and must destroy it.
    return sheet;
}

}  // namespace tarnel::cli
