// Decoding: LoadFromStream of each test JPEG, against its floor, TurboJPEG decoding the same
// bytes into one buffer that is reused (so already paged in).

#include "BenchImages.h"

#include "Pelorin/WebPicture.h"

#include "classlib/Streams.h"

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
    }
    return RunRegisteredBenchmarks(argc, argv);
}
