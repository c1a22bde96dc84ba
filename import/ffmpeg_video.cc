// Every other format, in the module tarnel-video.so: FFmpeg's libraries demux and decode,
// libswscale takes the luma and scales it to cover the slot. Decoding stops as soon as the
// 25th frame time is passed.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <memory>

#include "import/fail.h"
#include "import/import.h"
#include "import/video_module.h"

namespace tarnel {
namespace {

// Containers round timestamps to their tick (a millisecond in Matroska): a frame starting
// within one tick after a frame time counts as shown at it, but never more than this share
// of a frame, nor less than kMinimumSlack seconds.
constexpr double kMaxSlackFrames = 0.25;
constexpr double kMinimumSlack = 1e-6;
// A start further into the stream than this many ticks is no time an int64 timestamp holds:
// such a clip is decoded from its beginning, which then ends before the start.
constexpr double kMaxSeekTicks = 0x1p62;

struct FormatCloser {
    void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
struct CodecFreer {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFreer {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFreer {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct ScalerFreer {
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameFreer>;

std::string averror(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// A width x height plane turned by `turns` (1 ... 3) quarter turns clockwise into `out`, whose
// rows have no gaps: height x width for an odd number of turns.
void turn(const uint8_t* in, ptrdiff_t stride, int width, int height, int turns, uint8_t* out) {
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = in + y * stride;
        for (int x = 0; x < width; ++x) {
            size_t at;
            if (turns == 1)
                at = static_cast<size_t>(x) * height + (height - 1 - y);
            else if (turns == 2)
                at = static_cast<size_t>(height - 1 - y) * width + (width - 1 - x);
            else
                at = static_cast<size_t>(width - 1 - x) * height + y;
            out[at] = row[x];
        }
    }
}

// Clockwise quarter turns that show the stream upright, from its display matrix (phones
// store a portrait clip as landscape pictures with a rotation); 0 without one.
int uprightTurns(const AVStream& video) {
    const auto* matrix = reinterpret_cast<const int32_t*>(
        av_stream_get_side_data(&video, AV_PKT_DATA_DISPLAYMATRIX, nullptr));
    if (!matrix) return 0;
    const double counterclockwise = av_display_rotation_get(matrix);
    if (std::isnan(counterclockwise)) return 0;
    const long quarters = std::lround(-counterclockwise / 90.0);
    return static_cast<int>(((quarters % 4) + 4) % 4);
}

// Whether the frame's luma spans 0 ... 255: as its range says or, unsaid, as its format's
// convention is (the yuvj formats and gray are full range, other YUV studio range).
bool fullRangeLuma(const AVFrame& frame, const AVPixFmtDescriptor& d) {
    if (frame.color_range == AVCOL_RANGE_JPEG) return true;
    if (frame.color_range == AVCOL_RANGE_MPEG) return false;
    switch (frame.format) {
        case AV_PIX_FMT_YUVJ420P:
        case AV_PIX_FMT_YUVJ422P:
        case AV_PIX_FMT_YUVJ444P:
        case AV_PIX_FMT_YUVJ440P:
        case AV_PIX_FMT_YUVJ411P:
            return true;
        default:
            return d.nb_components <= 2;  // gray, with or without alpha
    }
}

// Studio-range luma of any pixel format, cropped and scaled to the slot. Formats whose first
// plane is 8-bit studio-range luma are scaled straight from it; 8-bit full-range luma is
// mapped to the studio range first; any other format is converted by libswscale to full-range
// gray at its size (its convention for gray), then mapped the same way.
class SlotScaler {
public:
    // `quarterTurns` (0 ... 3) clockwise turn the decoded pictures upright.
    SlotScaler(const ImportSlot& slot, int quarterTurns) : slot_(slot), turns_(quarterTurns) {}

    bool scale(const AVFrame& frame, uint8_t* out, std::string& error) {
        const uint8_t* luma = frame.data[0];
        int stride = frame.linesize[0];
        const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame.format));
        if (!d) return fail(error, "cannot convert the video's pixel format to luma");
        const bool planarLuma =
            !(d->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_BITSTREAM)) &&
            d->comp[0].plane == 0 && d->comp[0].step == 1 && d->comp[0].depth == 8 &&
            d->comp[0].shift == 0;
        const bool fullRange = fullRangeLuma(frame, *d);
        if (!planarLuma || fullRange) {
            grayPlane_.resize(static_cast<size_t>(frame.width) * frame.height);
            if (planarLuma) {
                av_image_copy_plane(grayPlane_.data(), frame.width, luma, stride, frame.width,
                                    frame.height);
            } else if (!toGray(frame, fullRange, error)) {
                return false;
            }
            studioFromFullRange(grayPlane_.data(), grayPlane_.size());
            luma = grayPlane_.data();
            stride = frame.width;
        }
        int width = frame.width, height = frame.height;
        if (turns_) {
            turned_.resize(static_cast<size_t>(width) * height);
            turn(luma, stride, width, height, turns_, turned_.data());
            if (turns_ % 2) std::swap(width, height);
            luma = turned_.data();
            stride = width;
        }
        // Cover: crop the source to the slot's aspect, centred, then scale the rest.
        const double ratio = std::max(static_cast<double>(slot_.width) / width,
                                      static_cast<double>(slot_.height) / height);
        const int cropWidth =
            std::clamp(static_cast<int>(std::lround(slot_.width / ratio)), 1, width);
        const int cropHeight =
            std::clamp(static_cast<int>(std::lround(slot_.height / ratio)), 1, height);
        const uint8_t* src[4] = {luma + static_cast<ptrdiff_t>((height - cropHeight) / 2) * stride +
                                 (width - cropWidth) / 2};
        const int srcStride[4] = {stride};
        scaler_.reset(sws_getCachedContext(
            scaler_.release(), cropWidth, cropHeight, AV_PIX_FMT_GRAY8, slot_.width, slot_.height,
            AV_PIX_FMT_GRAY8, SWS_BICUBIC | SWS_ACCURATE_RND, nullptr, nullptr, nullptr));
        if (!scaler_) return fail(error, "cannot scale the video to the slot");
        uint8_t* dst[4] = {out};
        const int dstStride[4] = {slot_.width};
        sws_scale(scaler_.get(), src, srcStride, 0, cropHeight, dst, dstStride);
        return true;
    }

private:
    // The frame as full-range 8-bit gray in grayPlane_. The ranges are set before the context
    // is initialised: libswscale leaves a high-bit-depth source's range as it was at its start.
    bool toGray(const AVFrame& frame, bool fullRange, std::string& error) {
        const GrayKey key{frame.width, frame.height, frame.format, fullRange};
        if (!gray_ || !(key == grayKey_)) {
            gray_.reset(sws_alloc_context());
            if (!gray_ || av_opt_set_int(gray_.get(), "srcw", frame.width, 0) < 0 ||
                av_opt_set_int(gray_.get(), "srch", frame.height, 0) < 0 ||
                av_opt_set_int(gray_.get(), "src_format", frame.format, 0) < 0 ||
                av_opt_set_int(gray_.get(), "dstw", frame.width, 0) < 0 ||
                av_opt_set_int(gray_.get(), "dsth", frame.height, 0) < 0 ||
                av_opt_set_int(gray_.get(), "dst_format", AV_PIX_FMT_GRAY8, 0) < 0 ||
                av_opt_set_int(gray_.get(), "sws_flags", SWS_POINT, 0) < 0 ||
                av_opt_set_int(gray_.get(), "src_range", fullRange, 0) < 0 ||
                av_opt_set_int(gray_.get(), "dst_range", 1, 0) < 0 ||
                sws_init_context(gray_.get(), nullptr, nullptr) < 0) {
                gray_.reset();
                return fail(error, "cannot convert the video's pixel format to luma");
            }
            grayKey_ = key;
        }
        uint8_t* dst[4] = {grayPlane_.data()};
        const int dstStride[4] = {frame.width};
        sws_scale(gray_.get(), frame.data, frame.linesize, 0, frame.height, dst, dstStride);
        return true;
    }

    struct GrayKey {
        int width = 0;
        int height = 0;
        int format = AV_PIX_FMT_NONE;
        bool fullRange = false;
        bool operator==(const GrayKey&) const = default;
    };

    const ImportSlot& slot_;
    int turns_;
    std::unique_ptr<SwsContext, ScalerFreer> gray_;
    GrayKey grayKey_;
    std::unique_ptr<SwsContext, ScalerFreer> scaler_;
    std::vector<uint8_t> grayPlane_;
    std::vector<uint8_t> turned_;
};

// Hands each decoded frame over with its start time; the previous one is kept so that the
// frame on screen at a time is known once the next frame (or the end) arrives.
class FramePicker {
public:
    FramePicker(const ImportSlot& slot, int quarterTurns, double start, double slack,
                SlotFrames& frames, const ImportProgress& progress)
        : slot_(slot),
          start_(start),
          slack_(slack),
          frames_(frames),
          progress_(progress),
          scaler_(slot, quarterTurns) {}

    bool done() const { return next_ == kFrameCount; }
    bool empty() const { return !shown_; }  // no frame taken yet
    bool cancelled() const { return cancelled_; }

    // `time` in seconds from the stream's start; `duration` may be 0 when unknown.
    bool take(FramePtr frame, double time, double duration, std::string& error) {
        if (shown_ && !fill(time, error)) return false;
        shown_ = std::move(frame);
        shownEnd_ = time + duration;
        return true;
    }

    // At the end of the stream the last frame is shown until its end.
    bool finish(std::string& error) { return !shown_ || fill(shownEnd_, error); }

    int taken() const { return next_; }

private:
    double frameTime(int k) const { return start_ + static_cast<double>(k) / slot_.rate; }

    // Every frame time before `until` shows the held frame.
    bool fill(double until, std::string& error) {
        while (next_ < kFrameCount && frameTime(next_) + slack_ < until) {
            uint8_t* out =
                frames_.samples.data() + static_cast<size_t>(next_) * slot_.width * slot_.height;
            if (!scaler_.scale(*shown_, out, error)) return false;
            ++next_;
            if (progress_ && !progress_(next_, kFrameCount)) {
                cancelled_ = true;
                return fail(error, "the import was cancelled");
            }
        }
        return true;
    }

    const ImportSlot& slot_;
    double start_;
    double slack_;
    SlotFrames& frames_;
    const ImportProgress& progress_;
    SlotScaler scaler_;
    FramePtr shown_;
    double shownEnd_ = 0;
    int next_ = 0;
    bool cancelled_ = false;
};

bool decode(const std::string& path, const ImportSlot& slot, double start, SlotFrames& frames,
            std::string& error, const ImportProgress& progress) {
    if (!(start >= 0.0) || !std::isfinite(start))
        return fail(error, "the start time must be 0 or more seconds");
    av_log_set_level(AV_LOG_QUIET);
    AVFormatContext* opened = nullptr;
    if (int e = avformat_open_input(&opened, path.c_str(), nullptr, nullptr); e < 0) {
        if (e == AVERROR(ENOENT) || e == AVERROR(EACCES) || e == AVERROR(EISDIR))
            return fail(error, "cannot read it (" + averror(e) + ")");
        return fail(error, "not a video file FFmpeg reads (" + averror(e) + ")");
    }
    std::unique_ptr<AVFormatContext, FormatCloser> format(opened);
    if (int e = avformat_find_stream_info(format.get(), nullptr); e < 0)
        return fail(error, "malformed video file (" + averror(e) + ")");
    const AVCodec* codec = nullptr;
    const int stream = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (stream < 0 || !codec) return fail(error, "no video stream FFmpeg decodes");
    AVStream* video = format->streams[stream];
    const AVCodecParameters* par = video->codecpar;
    if (par->width > kMaxImportSide || par->height > kMaxImportSide)
        return fail(error, "absurd frame size " + std::to_string(par->width) + "x" +
                               std::to_string(par->height) + " (sides up to " +
                               std::to_string(kMaxImportSide) + ")");
    if (par->width < 1 || par->height < 1) return fail(error, "the video gives no frame size");

    std::unique_ptr<AVCodecContext, CodecFreer> decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), par) < 0)
        return fail(error, "cannot set up the video decoder");
    decoder->thread_count = 0;  // as many as the machine has
    if (int e = avcodec_open2(decoder.get(), codec, nullptr); e < 0)
        return fail(error, "cannot decode its video (" + averror(e) + ")");

    const double timeBase = av_q2d(video->time_base);
    const int64_t origin = video->start_time == AV_NOPTS_VALUE ? 0 : video->start_time;
    // To the key frame at or before the start; failing that, decode from the beginning. Some
    // containers (MPEG-TS) may land after the start: then the first frame decoded is late and
    // decoding starts over from the beginning.
    bool seeked = false;
    const double startTicks = start / timeBase;
    if (start > 0 && startTicks < kMaxSeekTicks) {
        const int64_t target = origin + static_cast<int64_t>(startTicks);
        seeked = av_seek_frame(format.get(), stream, target, AVSEEK_FLAG_BACKWARD) >= 0;
        if (seeked) avcodec_flush_buffers(decoder.get());
    }
    const AVRational guessed = av_guess_frame_rate(format.get(), video, nullptr);
    const double nominalDuration = guessed.num > 0 ? av_q2d(av_inv_q(guessed)) : 0.0;

    SlotFrames made;
    made.slot = &slot;
    made.samples.resize(static_cast<size_t>(kFrameCount) * slot.width * slot.height);
    const double slack =
        std::max(kMinimumSlack, std::min(timeBase, kMaxSlackFrames * nominalDuration));
    FramePicker picker(slot, uprightTurns(*video), start, slack, made, progress);
    std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
    bool ended = false;
    while (!picker.done()) {
        if (!ended) {
            const int e = av_read_frame(format.get(), packet.get());
            if (e == AVERROR_EOF) {
                ended = true;
                avcodec_send_packet(decoder.get(), nullptr);  // drain
            } else if (e < 0) {
                return fail(error, "cannot read it (" + averror(e) + ")");
            } else {
                const bool ours = packet->stream_index == stream;
                const int sent = ours ? avcodec_send_packet(decoder.get(), packet.get()) : 0;
                av_packet_unref(packet.get());
                if (sent < 0 && sent != AVERROR(EAGAIN))
                    return fail(error, "malformed video (" + averror(sent) + ")");
                if (!ours) continue;
            }
        }
        for (;;) {
            FramePtr frame(av_frame_alloc());
            const int e = avcodec_receive_frame(decoder.get(), frame.get());
            if (e == AVERROR(EAGAIN)) break;
            if (e == AVERROR_EOF) {
                if (!picker.finish(error)) return false;
                if (!picker.done())
                    return fail(error, tooShort(slot, start,
                                                "it ends after " + std::to_string(picker.taken()) +
                                                    " of them"));
                break;
            }
            if (e < 0) return fail(error, "malformed video (" + averror(e) + ")");
            const int64_t pts = frame->best_effort_timestamp;
            const double time = pts == AV_NOPTS_VALUE ? 0.0 : (pts - origin) * timeBase;
            if (seeked && picker.empty() && time > start + slack) {
                seeked = false;
                if (av_seek_frame(format.get(), stream, origin, AVSEEK_FLAG_BACKWARD) < 0)
                    return fail(error, "cannot find the start time in it");
                avcodec_flush_buffers(decoder.get());
                ended = false;
                break;
            }
            const double duration =
                frame->pkt_duration > 0 ? frame->pkt_duration * timeBase : nominalDuration;
            if (!picker.take(std::move(frame), time, duration, error)) return false;
            if (picker.done()) break;
        }
    }
    frames = std::move(made);
    return true;
}

}  // namespace
}  // namespace tarnel

bool tarnelDecodeVideo(const std::string& path, const tarnel::ImportSlot& slot, double start,
                       tarnel::SlotFrames& frames, std::string& error,
                       const tarnel::ImportProgress& progress) {
    return tarnel::decode(path, slot, start, frames, error, progress);
}
