// Decoding: LoadFromStream of each test JPEG and the picture service's decode alone (into the
// JPEG's planes, with the reduced copies for drawing small), against their floor, TurboJPEG
// decoding the same bytes to RGB into one buffer that is reused (so already paged in).
// decode/first/NAME is the one decode of a process: run it alone, in a fresh process each time.

#include "BenchImages.h"

#include "Pelorin/WebPicture.h"

#include "classlib/Streams.h"
#include "imaging/PictureService.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void RawDecode(benchmark::State& state, const TBenchImage& image) {
    const std::vector<std::uint8_t> bytes = ReadImage(image);
    TRgbDecode decode;
    QImage rgb;
    // The first decode allocates the image and pages it in; the measured ones reuse it.
    std::string error = decode.Decode(bytes, rgb);
    for (auto _ : state) {
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            break;
        }
        error = decode.Decode(bytes, rgb);
        benchmark::DoNotOptimize(rgb.bits());
    }
    state.counters["pixels"] = static_cast<double>(rgb.width()) * rgb.height();
}

void Decode(benchmark::State& state, const TBenchImage& image) {
    const std::vector<std::uint8_t> bytes = ReadImage(image);
    for (auto _ : state)
        benchmark::DoNotOptimize(imaging::DecodePicture(bytes, {}));
}

void LoadFromStream(benchmark::State& state, const TBenchImage& image) {
    classlib::TMemoryStream stream;
    stream.Adopt(ReadImage(image));
    TWebPicture picture;
    for (auto _ : state)
        picture.LoadFromStream(&stream);
    state.counters["pixels"] = static_cast<double>(picture.Width()) * picture.Height();
}

} // namespace

int main(int argc, char** argv) {
    const TBenchSetup setup = TakeBenchSetup(argc, argv);
    for (const TBenchImage& image : setup.Images) {
        benchmark::RegisterBenchmark(("decode/raw/" + image.Name).c_str(), RawDecode, image)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("decode/LoadFromStream/" + image.Name).c_str(),
                                     LoadFromStream, image)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("decode/planes/" + image.Name).c_str(), Decode, image)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("decode/first/" + image.Name).c_str(), Decode, image)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(1);
    }
    return RunRegisteredBenchmarks(argc, argv);
}
