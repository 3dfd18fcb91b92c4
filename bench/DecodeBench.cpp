// Decoding: LoadFromStream of each test JPEG and the picture service's decode alone (into the
// JPEG's planes, with the reduced copies for drawing small), against their floor, TurboJPEG
// decoding the same bytes to RGB into one buffer that is reused (so already paged in).
// decode/first/NAME is the one decode of a process: run it alone, in a fresh process each time.

#include "BenchImages.h"

#include "Pelorin/WebPicture.h"

#include "classlib/Streams.h"
#include "imaging/PictureService.h"

#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

void RawDecode(benchmark::State& state, const TBenchImage& image) {
    const std::vector<std::uint8_t> bytes = ReadImage(image);
    tjhandle handle = tjInitDecompress();
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colorspace = 0;
    tjDecompressHeader3(handle, bytes.data(), bytes.size(), &width, &height, &subsampling,
                        &colorspace);
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4);
    for (auto _ : state) {
        if (tjDecompress2(handle, bytes.data(), bytes.size(), pixels.data(), width, width * 4,
                          height, TJPF_BGRX, 0) != 0 &&
            tjGetErrorCode(handle) != TJERR_WARNING) {
            state.SkipWithError(tjGetErrorStr2(handle));
            break;
        }
        benchmark::DoNotOptimize(pixels.data());
    }
    tjDestroy(handle);
    state.counters["pixels"] = static_cast<double>(width) * height;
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
