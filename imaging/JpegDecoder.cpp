#include "imaging/JpegDecoder.h"

#include "imaging/ArrivingBytes.h"
#include "imaging/ArrivingPicture.h"
#include "imaging/ArrivingRows.h"
#include "imaging/ArrivingScans.h"
#include "imaging/ImageErrors.h"
#include "imaging/ImagePicture.h"
#include "imaging/OutOfMemory.h"
#include "imaging/PixelBuffer.h"
#include "imaging/PlanarPicture.h"
#include "imaging/Planes.h"

// jpeglib.h needs FILE and size_t declared before it.
#include <cstdio>
#include <jpeglib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <csetjmp>
#include <cstring>
#include <ctime>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

namespace imaging {

namespace {

// A hostile progressive file can carry endless scans, each a pass over the whole image.
constexpr int kMaxScans = 500;
constexpr int kMaxPlanes = 3;

// Why libjpeg was left.
enum class TStop { Error, Warning, Stopped };

// A component's sampling factors, across and down.
struct TFactors {
    int H;
    int V;
    bool operator==(const TFactors&) const = default;
};

TFactors FactorsOf(const jpeg_component_info& component) {
    return {component.h_samp_factor, component.v_samp_factor};
}

// The colour samplings accepted, as the first component's factors with the chroma at 1 x 1:
// 4:4:4, 4:2:2, 4:2:0 and 4:4:0, kept as planes in YCbCr, and 4:1:1.
constexpr std::array<TFactors, 5> kSamplings{{{1, 1}, {2, 1}, {2, 2}, {1, 2}, {4, 1}}};
constexpr std::size_t kPlanarSamplings = 4;

// Whether the colour components are sampled as `sampling`, in one of the ways encoders write it:
// the first component at the sampling's factors and the chroma at 1 x 1; 4:2:2 and 4:4:0 also
// with the first at 2 x 2 and the chroma at half of that across or down; 4:4:4 also with every
// component at the same factors, of at most three blocks. A fourth (black) component is sampled
// as the first. These are the frames TurboJPEG reads, so that the reference decoder of the
// tests and this one accept the same files.
bool SampledAs(const jpeg_decompress_struct& info, TFactors sampling) {
    const TFactors first = FactorsOf(info.comp_info[0]);
    const auto others = [&](TFactors chroma, TFactors black) {
        for (int c = 1; c < info.num_components; ++c)
            if (FactorsOf(info.comp_info[c]) != (c == 3 ? black : chroma))
                return false;
        return true;
    };
    if (first == sampling && others({1, 1}, sampling))
        return true;
    const bool halved = sampling == TFactors{2, 1} || sampling == TFactors{1, 2};
    if (halved && first == TFactors{2, 2} && others({sampling.V, sampling.H}, {2, 2}))
        return true;
    return sampling == TFactors{1, 1} && first.H * first.V <= 3 && others(first, first);
}

// How a frame is held: as planes of HFactor x VFactor image pixels per chroma sample (0 x 0 for
// greyscale), or as RGB32.
struct TLayout {
    bool Planes = false;
    int HFactor = 0;
    int VFactor = 0;
};

// None for a frame that is refused.
std::optional<TLayout> LayoutOf(const jpeg_decompress_struct& info) {
    if (info.num_components == 1)
        return TLayout{true, 0, 0};
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    if (info.num_components != (cmyk ? 4 : 3))
        return std::nullopt;
    for (std::size_t s = 0; s < kSamplings.size(); ++s) {
        if (!SampledAs(info, kSamplings[s]))
            continue;
        if (s < kPlanarSamplings && info.jpeg_color_space == JCS_YCbCr)
            return TLayout{true, kSamplings[s].H, kSamplings[s].V};
        return TLayout{};
    }
    return std::nullopt;
}

// Turns the first `rows` rows of CMYK pixels into RGB32 in place (both are four bytes a pixel).
// Photoshop writes CMYK JPEGs with inverted ink values and marks them with an "Adobe" segment;
// libjpeg hands the stored values through unchanged, so the marker decides the sense.
void CmykToRgb(QImage& image, int rows, bool inverted) {
    for (int y = 0; y < rows; ++y) {
        auto* pixel = reinterpret_cast<QRgb*>(image.scanLine(y));
        const auto* cmyk = reinterpret_cast<const std::uint8_t*>(pixel);
        for (int x = 0; x < image.width(); ++x, cmyk += 4) {
            // Stored inverted, the values are already the light left by each ink.
            const int c = inverted ? cmyk[0] : 255 - cmyk[0];
            const int m = inverted ? cmyk[1] : 255 - cmyk[1];
            const int yy = inverted ? cmyk[2] : 255 - cmyk[2];
            const int k = inverted ? cmyk[3] : 255 - cmyk[3];
            pixel[x] = qRgb(c * k / 255, m * k / 255, yy * k / 255);
        }
    }
}

// CPU time of the calling thread, in seconds.
double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

} // namespace

// What a decode works on. Between its steps libjpeg may jump back out of any call (setjmp and
// longjmp, libjpeg's way of raising), so no call that may jump keeps an object with a destructor
// on its way: the state lives here, and C++ exceptions are raised only between the steps.
struct TJpegDecoder::TState {
    TState(std::span<const std::uint8_t> whole, TArrivingBytes* arriving,
           const TDecodeLimits& limits, std::size_t refill, TPublishing publishing)
        : Whole(whole), Arriving(arriving), Limits(limits), Refill(refill),
          Publishing(std::move(publishing)) {}

    // The bytes: all of them, or those arrived so far when Arriving is set.
    const std::span<const std::uint8_t> Whole;
    TArrivingBytes* const Arriving;
    const TDecodeLimits Limits;
    const std::size_t Refill;
    const TPublishing Publishing;
    std::atomic<bool> StopAsked = false;

    jpeg_decompress_struct Info{};
    jpeg_error_mgr Errors{};
    jpeg_source_mgr Source{};
    jpeg_progress_mgr Progress{};
    std::jmp_buf Jump{};
    TStop Stop = TStop::Error;
    // The block of arriving bytes libjpeg reads in, and how many of its bytes it has been given.
    std::shared_ptr<const std::vector<std::uint8_t>> Block;
    std::size_t Given = 0;

    // What decoding writes: the planes, or the image of a frame kept as RGB32 (CMYK first when
    // Cmyk, converted once decoded).
    bool Planar = false;
    TPlanes Planes;
    QImage Image;
    bool Cmyk = false;
    bool Inverted = false;
    // The rows decoding writes into, one set for each plane or one for the image. When a plane is
    // not whole blocks, each row of blocks is decoded into spare rows, then the plane's part of
    // them copied.
    int Sets = 0;
    std::array<int, kMaxPlanes> Width{};
    std::array<int, kMaxPlanes> Height{};
    std::array<std::vector<JSAMPROW>, kMaxPlanes> Rows;
    bool UseSpare = false;
    std::array<int, kMaxPlanes> SpareHeight{};
    std::vector<JSAMPLE> Spare;
    std::array<std::vector<JSAMPROW>, kMaxPlanes> SpareRows;
    // Rows of the image that decoding wrote, from the top.
    int Written = 0;

    // What is published while decoding, when asked: a single-scan image's rows as they come
    // (the planes are theirs), or a progressive image's scans by output passes of its own
    // (buffered-image mode), each row of blocks decoded into the spare rows.
    std::shared_ptr<TArrivingRows> ArrivingRows;
    std::shared_ptr<TArrivingScans> ArrivingScans;
    // The whole decode's settings, for its final pass.
    J_DCT_METHOD DctMethod = JDCT_ISLOW;
    boolean BlockSmoothing = TRUE;
    // Whether the final output pass has begun; CPU seconds of the decode from its start and
    // of the passes before the final one, and the last of them.
    bool FinalPass = false;
    double StartSeconds = 0;
    double PassSeconds = 0;
    double LastPassSeconds = 0;

    std::shared_ptr<const TDecodedPicture> Picture;
    std::exception_ptr Error;

    void Run();
    bool Decode();
    bool Ended();
    void Prepare();
    void Publish();
    void LayOutPlaneRows();
    bool ReadPlaneRows();
    bool ReadScans();
    bool PassAllowed() const;
    bool ShowScans(int scans);
    bool ReadImageRows();
    std::shared_ptr<const TDecodedPicture> MakePicture();

    // Runs one libjpeg call; false when it was left for the reason in Stop.
    template <typename F> bool Step(F&& call) {
        if (setjmp(Jump) != 0)
            return false;
        call();
        return true;
    }
    [[noreturn]] void Leave(TStop stop) {
        Stop = stop;
        std::longjmp(Jump, 1);
    }

    enum class TRefill { More, End, Stopped };
    TRefill TakeBytes();

    static TState& Of(j_common_ptr info) { return *static_cast<TState*>(info->client_data); }
    static TState& Of(j_decompress_ptr info) { return *static_cast<TState*>(info->client_data); }
    static void ExitOnError(j_common_ptr info) { Of(info).Leave(TStop::Error); }
    // The first warning ends decoding.
    static void EmitMessage(j_common_ptr info, int level) {
        if (level < 0)
            Of(info).Leave(TStop::Warning);
    }
    static void OutputMessage(j_common_ptr) {}
    static void Monitor(j_common_ptr info);
    static void InitSource(j_decompress_ptr) {}
    static boolean FillInput(j_decompress_ptr info);
    static void SkipInput(j_decompress_ptr info, long count);
    static void TermSource(j_decompress_ptr) {}
};

void TJpegDecoder::TState::Monitor(j_common_ptr info) {
    TState& state = Of(info);
    if (state.StopAsked.load(std::memory_order_relaxed))
        state.Leave(TStop::Stopped);
    if (state.Info.input_scan_number > kMaxScans)
        state.Leave(TStop::Error);
}

TJpegDecoder::TState::TRefill TJpegDecoder::TState::TakeBytes() {
    TArrivingBytes::TView view =
        Arriving ? Arriving->WaitFor(Given + Refill)
                 : TArrivingBytes::TView{nullptr, Whole.data(), Whole.size(), true, false};
    if (view.Stopped)
        return TRefill::Stopped;
    if (view.Size <= Given)
        return TRefill::End;
    Block = std::move(view.Block);
    Source.next_input_byte = view.Data + Given;
    Source.bytes_in_buffer = view.Size - Given;
    Given = view.Size;
    return TRefill::More;
}

boolean TJpegDecoder::TState::FillInput(j_decompress_ptr info) {
    TState& state = Of(info);
    switch (state.TakeBytes()) {
    case TRefill::More:
        return TRUE;
    case TRefill::Stopped:
        state.Leave(TStop::Stopped);
    case TRefill::End:
        break;
    }
    // Data that ends early is a warning, as libjpeg's own sources make it.
    state.Leave(TStop::Warning);
}

void TJpegDecoder::TState::SkipInput(j_decompress_ptr info, long count) {
    // A skip past the bytes so far asks for more until the count is reached.
    if (count <= 0)
        return;
    jpeg_source_mgr& source = *info->src;
    while (count > static_cast<long>(source.bytes_in_buffer)) {
        count -= static_cast<long>(source.bytes_in_buffer);
        FillInput(info);
    }
    source.next_input_byte += count;
    source.bytes_in_buffer -= static_cast<std::size_t>(count);
}

void TJpegDecoder::TState::Run() {
    bool decoded = false;
    try {
        decoded = Decode();
    } catch (...) {
        Error = std::current_exception();
    }
    jpeg_destroy_decompress(&Info);
    Block.reset();
    Rows = {};
    Spare = {};
    SpareRows = {};
    try {
        if (decoded)
            Picture = MakePicture();
    } catch (...) {
        Error = std::current_exception();
    }
    Planes = {};
    Image = {};
    ArrivingRows.reset();
    ArrivingScans.reset();
}

// Runs libjpeg over the bytes. True when rows were decoded (Written says how many); false when
// decoding was stopped. Raises for bytes it refuses.
bool TJpegDecoder::TState::Decode() {
    Info.err = jpeg_std_error(&Errors);
    Errors.error_exit = ExitOnError;
    Errors.emit_message = EmitMessage;
    Errors.output_message = OutputMessage;
    Info.client_data = this;
    // Creating fails only for want of memory.
    if (!Step([this] { jpeg_CreateDecompress(&Info, JPEG_LIB_VERSION, sizeof(Info)); }))
        throw EImageOutOfMemory();
    Source.init_source = InitSource;
    Source.fill_input_buffer = FillInput;
    Source.skip_input_data = SkipInput;
    Source.resync_to_restart = jpeg_resync_to_restart;
    Source.term_source = TermSource;
    Info.src = &Source;
    Progress.progress_monitor = Monitor;
    Info.progress = &Progress;

    // Anything but a clean header refuses the bytes: there is no image to show yet.
    if (!Step([this] { jpeg_read_header(&Info, TRUE); })) {
        if (Stop == TStop::Stopped)
            return false;
        throw EInvalidImage();
    }
    Prepare();
    // A file of several scans is read whole by jpeg_start_decompress, before any row is given;
    // in buffered-image mode it is read scan by scan instead.
    if (!Step([this] { jpeg_start_decompress(&Info); }) ||
        !(ArrivingScans ? ReadScans()
          : Planar      ? ReadPlaneRows()
                        : ReadImageRows()) ||
        !Step([this] { jpeg_finish_decompress(&Info); }))
        return Ended();
    Written = Planar ? Planes.Height : Image.height();
    return true;
}

// After decoding was left early: keeps the rows written before a warning.
bool TJpegDecoder::TState::Ended() {
    switch (Stop) {
    case TStop::Warning:
        // A row counts once a call has given it whole; a call left midway leaves its rows out.
        // A file of several scans gives no row before its input has ended, shown or not.
        Written = ArrivingScans && !FinalPass ? 0
                                              : std::min(static_cast<int>(Info.output_scanline),
                                                         Planar ? Planes.Height : Image.height());
        return true;
    case TStop::Stopped:
        return false;
    case TStop::Error:
        break;
    }
    throw EInvalidImage();
}

void TJpegDecoder::TState::Prepare() {
    const auto layout = LayoutOf(Info);
    if (!layout)
        throw EInvalidImage();
    const int width = static_cast<int>(Info.image_width);
    const int height = static_cast<int>(Info.image_height);
    // The memory limit counts an image at four bytes a pixel, as drawn, whichever way it is held.
    if (ExceedsLimits(Limits, Info.image_width, Info.image_height, 4))
        throw EImageOutOfMemory();
    Planar = layout->Planes;
    if (Planar) {
        // Rows are read only as far as they were written, so the planes may lie in memory that
        // holds an earlier picture's bytes.
        Planes = AllocateReusedPlanes(width, height, layout->HFactor, layout->VFactor);
        Info.raw_data_out = TRUE;
        if (Publishing.To)
            Publish();
        LayOutPlaneRows();
        return;
    }
    Cmyk = Info.jpeg_color_space == JCS_CMYK || Info.jpeg_color_space == JCS_YCCK;
    Inverted = Info.saw_Adobe_marker;
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "JCS_EXT_BGRX is RGB32 on little-endian only");
    Info.out_color_space = Cmyk ? JCS_CMYK : JCS_EXT_BGRX;
    // Fresh memory: the rows never written read as black, the fill colour, and cost nothing.
    Image = AllocateImage(width, height, QImage::Format_RGB32);
    Sets = 1;
    Rows[0].resize(static_cast<std::size_t>(height));
    for (int row = 0; row < height; ++row)
        Rows[0][static_cast<std::size_t>(row)] = Image.scanLine(row);
}

// Only planes are published: the rows of an RGB image are converted once it is decoded.
void TJpegDecoder::TState::Publish() {
    if (jpeg_has_multiple_scans(&Info)) {
        ArrivingScans = std::make_shared<TArrivingScans>(Planes, Publishing.TotalBytes);
        Info.buffered_image = TRUE;
        DctMethod = Info.dct_method;
        BlockSmoothing = Info.do_block_smoothing;
        StartSeconds = ThreadSeconds();
        Publishing.To->Begin(ArrivingScans);
        return;
    }
    ArrivingRows = std::make_shared<TArrivingRows>(std::move(Planes));
    Planes = ArrivingRows->Planes().View(ArrivingRows->Planes().Height);
    Publishing.To->Begin(ArrivingRows);
}

void TJpegDecoder::TState::LayOutPlaneRows() {
    Sets = Info.num_components;
    std::array<int, kMaxPlanes> blockWidth{};
    std::size_t spare = 0;
    for (int c = 0; c < Sets; ++c) {
        const jpeg_component_info& component = Info.comp_info[c];
        Width[c] = Planes.Stride[c];
        Height[c] = Planes.PlaneHeight(c);
        blockWidth[c] = static_cast<int>(component.width_in_blocks) * DCTSIZE;
        if (blockWidth[c] != Width[c] ||
            static_cast<int>(component.height_in_blocks) * DCTSIZE != Height[c])
            UseSpare = true;
        SpareHeight[c] = component.v_samp_factor * DCTSIZE;
        spare += static_cast<std::size_t>(blockWidth[c]) * static_cast<std::size_t>(SpareHeight[c]);
        Rows[c].resize(static_cast<std::size_t>(Height[c]));
        for (int row = 0; row < Height[c]; ++row)
            Rows[c][static_cast<std::size_t>(row)] =
                Planes.Plane[c] + static_cast<std::ptrdiff_t>(row) * Planes.Stride[c];
    }
    // A progressive image's passes before the last decode into the spare rows alone.
    if (!UseSpare && !ArrivingScans)
        return;
    Spare.resize(spare);
    JSAMPLE* next = Spare.data();
    for (int c = 0; c < Sets; ++c)
        for (int row = 0; row < SpareHeight[c]; ++row, next += blockWidth[c])
            SpareRows[c].push_back(next);
}

// One row of blocks (an iMCU row) a call, each component at its own sampling.
bool TJpegDecoder::TState::ReadPlaneRows() {
    const int step = Info.max_v_samp_factor * Info.min_DCT_scaled_size;
    for (int row = 0; row < static_cast<int>(Info.output_height); row += step) {
        std::array<JSAMPARRAY, kMaxPlanes> rows{};
        std::array<int, kMaxPlanes> first{};
        for (int c = 0; c < Sets; ++c) {
            first[c] = row * Info.comp_info[c].v_samp_factor / Info.max_v_samp_factor;
            rows[c] = UseSpare ? SpareRows[c].data() : Rows[c].data() + first[c];
        }
        if (!Step([&] { jpeg_read_raw_data(&Info, rows.data(), static_cast<JDIMENSION>(step)); }))
            return false;
        if (UseSpare)
            for (int c = 0; c < Sets; ++c)
                for (int r = 0; r < std::min(SpareHeight[c], Height[c] - first[c]); ++r)
                    std::memcpy(Rows[c][static_cast<std::size_t>(first[c] + r)],
                                SpareRows[c][static_cast<std::size_t>(r)],
                                static_cast<std::size_t>(Width[c]));
        if (ArrivingRows)
            ArrivingRows->Decoded(std::min(row + step, Planes.Height));
    }
    return true;
}

// Buffered-image mode: reads the scans as they arrive, shows some of them (see PassAllowed) and
// then decodes the rows in a final pass with the whole decode's settings, as
// jpeg_start_decompress and the rows would without the passes.
bool TJpegDecoder::TState::ReadScans() {
    for (;;) {
        int got = JPEG_SUSPENDED;
        // libjpeg calls the monitor only while it gives rows: its checks come here for input.
        if (!Step([&] {
                Monitor(reinterpret_cast<j_common_ptr>(&Info));
                got = jpeg_consume_input(&Info);
            }))
            return false;
        if (got == JPEG_REACHED_EOI)
            break;
        // The next scan begins: the ones before it are complete.
        if (got == JPEG_REACHED_SOS && Info.input_scan_number > 1 && PassAllowed() &&
            !ShowScans(Info.input_scan_number - 1))
            return false;
    }
    FinalPass = true;
    Info.dct_method = DctMethod;
    Info.do_block_smoothing = BlockSmoothing;
    return Step([this] { jpeg_start_output(&Info, Info.input_scan_number); }) && ReadPlaneRows() &&
           Step([this] { jpeg_finish_output(&Info); });
}

// The first pass always, to show the picture as soon as it can be seen; later ones while the
// passes have taken no more than their share of the CPU time that reading the input has.
bool TJpegDecoder::TState::PassAllowed() const {
    if (PassSeconds == 0)
        return true;
    const double input = ThreadSeconds() - StartSeconds - PassSeconds;
    return PassSeconds + LastPassSeconds <= Publishing.PassShare * input;
}

// One output pass over the scans so far, fast rather than exact, each row of blocks reduced into
// the copy that is published at its end.
bool TJpegDecoder::TState::ShowScans(int scans) {
    const double start = ThreadSeconds();
    try {
        ArrivingScans->BeginPass();
    } catch (const EImageOutOfMemory&) {
        // Without the memory for its copy a scan is not shown; decoding goes on.
        return true;
    }
    Info.dct_method = JDCT_IFAST;
    Info.do_block_smoothing = FALSE;
    if (!Step([&] { jpeg_start_output(&Info, scans); }))
        return false;
    const int step = Info.max_v_samp_factor * Info.min_DCT_scaled_size;
    for (int row = 0; row < static_cast<int>(Info.output_height); row += step) {
        std::array<JSAMPARRAY, kMaxPlanes> rows{};
        for (int c = 0; c < Sets; ++c)
            rows[c] = SpareRows[c].data();
        if (!Step([&] { jpeg_read_raw_data(&Info, rows.data(), static_cast<JDIMENSION>(step)); }))
            return false;
        TPlanes band = Planes.View(std::min(step, Planes.Height - row));
        band.Height = band.DecodedRows;
        for (int c = 0; c < Sets; ++c) {
            band.Plane[c] = SpareRows[c].front();
            band.Stride[c] = static_cast<int>(Info.comp_info[c].width_in_blocks) * DCTSIZE;
        }
        ArrivingScans->AddRows(band, row);
    }
    if (!Step([this] { jpeg_finish_output(&Info); }))
        return false;
    try {
        TranslateBadAlloc([&] { ArrivingScans->EndPass(scans, Given - Source.bytes_in_buffer); });
    } catch (const EImageOutOfMemory&) {
        // Without the memory for its smaller copies the pass is not shown; decoding goes on.
    }
    LastPassSeconds = ThreadSeconds() - start;
    PassSeconds += LastPassSeconds;
    return true;
}

bool TJpegDecoder::TState::ReadImageRows() {
    while (Info.output_scanline < Info.output_height)
        if (!Step([this] {
                jpeg_read_scanlines(&Info, Rows[0].data() + Info.output_scanline,
                                    Info.output_height - Info.output_scanline);
            }))
            return false;
    return true;
}

std::shared_ptr<const TDecodedPicture> TJpegDecoder::TState::MakePicture() {
    if (ArrivingRows)
        return ArrivingRows->Finish(Written);
    if (Planar) {
        Planes.DecodedRows = Written;
        auto picture = std::make_shared<const TPlanarPicture>(std::move(Planes));
        if (ArrivingScans)
            ArrivingScans->Finish(picture);
        return picture;
    }
    if (Cmyk)
        CmykToRgb(Image, Written, Inverted);
    // Drawing reads the rows never written: keep those reads from committing memory.
    if (Written < Image.height())
        KeepUnwrittenPagesSmall(Image);
    return std::make_shared<const TImagePicture>(std::move(Image));
}

TJpegDecoder::TJpegDecoder(std::span<const std::uint8_t> bytes, const TDecodeLimits& limits)
    : FState(std::make_unique<TState>(bytes, nullptr, limits, 0, TPublishing{})) {}

TJpegDecoder::TJpegDecoder(TArrivingBytes& bytes, const TDecodeLimits& limits, std::size_t refill,
                           TPublishing publishing)
    : FState(std::make_unique<TState>(std::span<const std::uint8_t>(), &bytes, limits, refill,
                                      std::move(publishing))) {}

TJpegDecoder::~TJpegDecoder() = default;

void TJpegDecoder::Run() {
    FState->Run();
}

void TJpegDecoder::Stop() {
    FState->StopAsked = true;
}

std::shared_ptr<const TDecodedPicture> TJpegDecoder::TakePicture() {
    if (FState->Error)
        std::rethrow_exception(std::exchange(FState->Error, nullptr));
    return std::move(FState->Picture);
}

bool IsJpeg(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

std::shared_ptr<const TDecodedPicture> DecodeJpeg(std::span<const std::uint8_t> bytes,
                                                  const TDecodeLimits& limits) {
    TJpegDecoder decoder(bytes, limits);
    decoder.Run();
    return decoder.TakePicture();
}

} // namespace imaging
