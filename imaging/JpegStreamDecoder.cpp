#include "imaging/JpegStreamDecoder.h"

#include "imaging/DecodedRows.h"
#include "imaging/ImageErrors.h"
#include "imaging/JpegDecoder.h"
#include "imaging/PlanarPicture.h"
#include "imaging/Planes.h"

#include <turbojpeg.h>

// jpeglib.h needs FILE and size_t declared before it.
#include <cstdio>
#include <jpeglib.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstring>
#include <exception>
#include <optional>
#include <vector>

namespace imaging {

namespace {

// TurboJPEG's limit on the scans of a progressive file (TJFLAG_LIMITSCANS).
constexpr int kMaxScans = 500;
constexpr int kMaxPlanes = 3;

enum class TOutcome {
    Decoded,   // every row
    Warning,   // stopped at a warning: the rows before it
    Invalid,   // a fatal error after the header
    Refused,   // the header or the planes' memory refused, with the exception DecodeJpeg raises
    Whole,     // left to DecodeJpeg
    Cancelled, // stopped before the bytes ended
};

// Why libjpeg was left.
enum class TStop { Error, Warning, Cancel };

} // namespace

// What the decoding thread works on. Between its steps libjpeg may jump back out of any call
// (setjmp/longjmp, libjpeg's way of raising), so no call that may jump keeps an object with a
// destructor on its way.
struct TJpegStreamDecoder::TState {
    TState(TArrivingBytes& bytes, const TDecodeLimits& limits, std::size_t refill)
        : Bytes(bytes), Limits(limits), Refill(refill) {}

    TArrivingBytes& Bytes;
    const TDecodeLimits Limits;
    const std::size_t Refill;
    std::atomic<bool> Cancelled = false;

    jpeg_decompress_struct Info{};
    jpeg_error_mgr Errors{};
    jpeg_source_mgr Source{};
    jpeg_progress_mgr Progress{};
    std::jmp_buf Jump{};
    TStop Stop = TStop::Error;

    // The block libjpeg reads in, and how many of its bytes it has been given.
    std::shared_ptr<const std::vector<std::uint8_t>> Block;
    const std::uint8_t* Data = nullptr;
    std::size_t Given = 0;

    TJpegFrame Frame{};
    TPlanes Planes;
    bool Reused = false;
    // TurboJPEG's layout of the decode: each plane's width and rows, and, when a plane is not
    // whole blocks, the spare rows that each row of blocks is decoded into before its copy.
    std::array<int, kMaxPlanes> Width{};
    std::array<int, kMaxPlanes> Height{};
    std::array<std::vector<JSAMPROW>, kMaxPlanes> Rows;
    bool UseSpare = false;
    std::array<int, kMaxPlanes> SpareHeight{};
    std::vector<JSAMPLE> Spare;
    std::array<std::vector<JSAMPROW>, kMaxPlanes> SpareRows;

    TOutcome Outcome = TOutcome::Whole;
    std::exception_ptr Error;

    void Run();
    TOutcome Decode();
    std::optional<TOutcome> Prepare();
    void LayOutRows();
    bool ReadRows();
    TOutcome Stopped(TOutcome onError) const;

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
    // TurboJPEG's TJFLAG_STOPONWARNING: the first warning ends decoding.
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

void TJpegStreamDecoder::TState::Monitor(j_common_ptr info) {
    TState& state = Of(info);
    if (state.Cancelled.load(std::memory_order_relaxed))
        state.Leave(TStop::Cancel);
    if (state.Info.input_scan_number > kMaxScans)
        state.Leave(TStop::Error);
}

TJpegStreamDecoder::TState::TRefill TJpegStreamDecoder::TState::TakeBytes() {
    TArrivingBytes::TView view = Bytes.WaitFor(Given + Refill);
    if (view.Stopped)
        return TRefill::Stopped;
    if (view.Size <= Given)
        return TRefill::End;
    Block = std::move(view.Block);
    Data = view.Data;
    Source.next_input_byte = Data + Given;
    Source.bytes_in_buffer = view.Size - Given;
    Given = view.Size;
    return TRefill::More;
}

boolean TJpegStreamDecoder::TState::FillInput(j_decompress_ptr info) {
    TState& state = Of(info);
    switch (state.TakeBytes()) {
    case TRefill::More:
        return TRUE;
    case TRefill::Stopped:
        state.Leave(TStop::Cancel);
    case TRefill::End:
        break;
    }
    // TurboJPEG's memory source warns where the bytes end.
    state.Leave(TStop::Warning);
}

void TJpegStreamDecoder::TState::SkipInput(j_decompress_ptr info, long count) {
    // As TurboJPEG's memory source skips, asking for bytes until the count is reached.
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

void TJpegStreamDecoder::TState::Run() {
    Outcome = Decode();
    jpeg_destroy_decompress(&Info);
    Block.reset();
    // Memory that held an earlier image hides which rows were written: DecodeJpeg decodes such
    // a file again into fresh memory.
    if (Outcome == TOutcome::Warning && Reused)
        Outcome = TOutcome::Whole;
    if (Outcome != TOutcome::Decoded && Outcome != TOutcome::Warning)
        Planes = {};
    Rows = {};
    Spare = {};
    SpareRows = {};
}

TOutcome TJpegStreamDecoder::TState::Decode() {
    Info.err = jpeg_std_error(&Errors);
    Errors.error_exit = ExitOnError;
    Errors.emit_message = EmitMessage;
    Errors.output_message = OutputMessage;
    Info.client_data = this;
    if (!Step([this] { jpeg_CreateDecompress(&Info, JPEG_LIB_VERSION, sizeof(Info)); }))
        return TOutcome::Whole;
    Source.init_source = InitSource;
    Source.fill_input_buffer = FillInput;
    Source.skip_input_data = SkipInput;
    Source.resync_to_restart = jpeg_resync_to_restart;
    Source.term_source = TermSource;
    Info.src = &Source;
    Progress.progress_monitor = Monitor;
    Info.progress = &Progress;

    // Whatever stops the header is for DecodeJpeg to report: its own reading differs there.
    if (!Step([this] { jpeg_read_header(&Info, TRUE); }))
        return Stop == TStop::Cancel ? TOutcome::Cancelled : TOutcome::Whole;
    if (const auto outcome = Prepare())
        return *outcome;
    // From here on as tjDecompressToYUVPlanes at full size.
    Info.raw_data_out = TRUE;
    if (!Step([this] { jpeg_start_decompress(&Info); }) || !ReadRows() ||
        !Step([this] { jpeg_finish_decompress(&Info); }))
        return Stopped(TOutcome::Invalid);
    return TOutcome::Decoded;
}

TOutcome TJpegStreamDecoder::TState::Stopped(TOutcome onError) const {
    switch (Stop) {
    case TStop::Warning:
        return TOutcome::Warning;
    case TStop::Cancel:
        return TOutcome::Cancelled;
    case TStop::Error:
        break;
    }
    return onError;
}

std::optional<TOutcome> TJpegStreamDecoder::TState::Prepare() {
    try {
        // The bytes read so far hold the header up to the first scan: the frame, limits and
        // refusals are DecodeJpeg's own.
        Frame = ReadJpegFrame({Data, Given - Source.bytes_in_buffer}, Limits);
        const auto factors = PlaneFactors(Frame);
        if (!factors || Info.num_components != (factors->first == 0 ? 1 : kMaxPlanes))
            return TOutcome::Whole;
        Planes = AllocateReusedPlanes(Frame.Width, Frame.Height, factors->first, factors->second,
                                      Reused);
        if (!Step([this] { jpeg_calc_output_dimensions(&Info); }))
            return Stopped(TOutcome::Invalid);
        LayOutRows();
    } catch (...) {
        Error = std::current_exception();
        return TOutcome::Refused;
    }
    return std::nullopt;
}

void TJpegStreamDecoder::TState::LayOutRows() {
    std::array<int, kMaxPlanes> blockWidth{};
    std::size_t spare = 0;
    for (int c = 0; c < Info.num_components; ++c) {
        const jpeg_component_info& component = Info.comp_info[c];
        Width[c] = tjPlaneWidth(c, static_cast<int>(Info.output_width), Frame.Subsampling);
        Height[c] = tjPlaneHeight(c, static_cast<int>(Info.output_height), Frame.Subsampling);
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
    if (!UseSpare)
        return;
    Spare.resize(spare);
    JSAMPLE* next = Spare.data();
    for (int c = 0; c < Info.num_components; ++c)
        for (int row = 0; row < SpareHeight[c]; ++row, next += blockWidth[c])
            SpareRows[c].push_back(next);
}

bool TJpegStreamDecoder::TState::ReadRows() {
    const int step = Info.max_v_samp_factor * Info.min_DCT_scaled_size;
    for (int row = 0; row < static_cast<int>(Info.output_height); row += step) {
        std::array<JSAMPARRAY, kMaxPlanes> rows{};
        std::array<int, kMaxPlanes> first{};
        for (int c = 0; c < Info.num_components; ++c) {
            first[c] = row * Info.comp_info[c].v_samp_factor / Info.max_v_samp_factor;
            rows[c] = UseSpare ? SpareRows[c].data() : Rows[c].data() + first[c];
        }
        if (!Step([&] { jpeg_read_raw_data(&Info, rows.data(), static_cast<JDIMENSION>(step)); }))
            return false;
        if (!UseSpare)
            continue;
        for (int c = 0; c < Info.num_components; ++c)
            for (int row2 = 0; row2 < std::min(SpareHeight[c], Height[c] - first[c]); ++row2)
                std::memcpy(Rows[c][static_cast<std::size_t>(first[c] + row2)],
                            SpareRows[c][static_cast<std::size_t>(row2)],
                            static_cast<std::size_t>(Width[c]));
    }
    return true;
}

TJpegStreamDecoder::TJpegStreamDecoder(TArrivingBytes& bytes, const TDecodeLimits& limits,
                                       std::size_t refill)
    : FState(std::make_unique<TState>(bytes, limits, refill)),
      FThread([state = FState.get()] { state->Run(); }) {}

TJpegStreamDecoder::~TJpegStreamDecoder() {
    if (!FThread.joinable())
        return;
    FState->Cancelled = true;
    FState->Bytes.Stop();
    FThread.join();
}

std::shared_ptr<const TDecodedPicture> TJpegStreamDecoder::Finish() {
    FThread.join();
    TState& state = *FState;
    switch (state.Outcome) {
    case TOutcome::Warning:
        state.Planes.DecodedRows = DecodedRows(state.Planes);
        [[fallthrough]];
    case TOutcome::Decoded:
        return std::make_shared<const TPlanarPicture>(std::move(state.Planes));
    case TOutcome::Invalid:
        throw EInvalidImage();
    case TOutcome::Refused:
        std::rethrow_exception(state.Error);
    case TOutcome::Whole:
    case TOutcome::Cancelled:
        break;
    }
    return nullptr;
}

} // namespace imaging
