#!/bin/sh
# Makes the small images the picture and decoder tests read. Needs ImageMagick and Python 3.
set -eu
cd "$(dirname "$0")"

# Quadrants red, green / blue, white: orientation shows in every corner.
quadrants() {
    convert -size "$1" xc:red -size "$1" xc:lime +append \
            \( -size "$1" xc:blue -size "$1" xc:white +append \) -append +repage "$2"
}
quadrants 16x8 quadrants.png
convert quadrants.png -quality 95 -sampling-factor 2x2 baseline.jpg
convert quadrants.png -quality 95 -interlace Plane progressive.jpg
convert quadrants.png -quality 95 -sampling-factor 1x1 yuv444.jpg
convert quadrants.png -quality 95 -colorspace Gray grayscale.jpg
convert quadrants.png -quality 95 -colorspace CMYK cmyk.jpg
convert -size 1x1 xc:red one-pixel.jpg
convert -size 5x10 xc:navy five-by-ten.png
convert quadrants.png -define bmp:format=bmp3 quadrants.bmp
# Two frames: the first one (red) is the picture.
convert -delay 10 -size 8x8 xc:red xc:blue two-frames.gif
convert -size 16x16 xc:none -fill red -draw "rectangle 0,0 7,15" half-transparent.png

# 64 x 64 quadrants with a little noise, cut short: the baseline file keeps its top half (red,
# green), the progressive one no finished row.
quadrants 32x32 big-quadrants.png
convert big-quadrants.png -seed 1 -attenuate 0.3 +noise Gaussian -quality 90 \
        -sampling-factor 2x2 noisy.jpg
head -c $(($(wc -c < noisy.jpg) * 78 / 100)) noisy.jpg > truncated.jpg
convert noisy.jpg -quality 90 -interlace Plane noisy-progressive.jpg
head -c $(($(wc -c < noisy-progressive.jpg) * 75 / 100)) noisy-progressive.jpg \
     > truncated-progressive.jpg
rm big-quadrants.png noisy.jpg noisy-progressive.jpg
printf '\377\330\377\340 this is not a JPEG stream at all' > corrupt.jpg
: > empty.bin
printf 'This text file is not an image.\n' > not-an-image.txt

python3 - <<'PY'
import struct, zlib
# A PNG whose header claims 65535 x 65535 pixels: must be refused before decoding.
ihdr = struct.pack(">IIBBBBB", 65535, 65535, 8, 2, 0, 0, 0)
chunk = lambda kind, data: struct.pack(">I", len(data)) + kind + data + \
    struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
open("huge-header.png", "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) +
                                    chunk(b"IDAT", zlib.compress(b"\0" * 16)) + chunk(b"IEND", b""))
# A PNG claiming 8192 x 8192 RGBA pixels: within the default decode limit, but 256 MiB for Qt's
# readers, over their default allocation limit.
ihdr = struct.pack(">IIBBBBB", 8192, 8192, 8, 6, 0, 0, 0)
open("over-qt-limit.png", "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) +
                                      chunk(b"IDAT", zlib.compress(b"\0" * 16)) + chunk(b"IEND", b""))
# The baseline JPEG with its frame header claiming 60000 x 60000 pixels.
data = bytearray(open("baseline.jpg", "rb").read())
sof = data.index(b"\xff\xc0")
data[sof + 5:sof + 9] = struct.pack(">HH", 60000, 60000)
open("huge-header.jpg", "wb").write(data)
PY

# Files of a few hundred bytes whose frame header announces 30000 x 30000 pixels: within the
# pixel limit, they hold data for the first few rows only.
convert -size 16x16 xc:gray50 -quality 50 announces-huge.jpg
convert -size 16x16 xc:gray50 -quality 50 -interlace Plane announces-huge-progressive.jpg
python3 - <<'PY'
import struct
for name in ("announces-huge.jpg", "announces-huge-progressive.jpg"):
    data = bytearray(open(name, "rb").read())
    sof = max(data.find(b"\xff\xc0"), data.find(b"\xff\xc2"))
    data[sof + 5:sof + 9] = struct.pack(">HH", 30000, 30000)
    open(name, "wb").write(data)
PY

# Colour edges and detail at an odd size, in each subsampling kept as planes (ImageMagick's
# sampling factors: 1x1 is 4:4:4, 2x1 4:2:2, 2x2 4:2:0, 1x2 4:4:0), and chroma only two samples
# wide, which libjpeg replicates instead of filtering.
convert -seed 5 -size 45x29 plasma: -fill red -draw "rectangle 6,4 17,13" \
        -fill blue -draw "circle 32,19 37,24" -fill white -draw "line 0,28 44,0" edges.png
for sampling in 1x1:444 2x1:422 2x2:420 1x2:440; do
    convert edges.png -quality 90 -sampling-factor "${sampling%:*}" "edges-${sampling#*:}.jpg"
done
convert edges.png -quality 90 -colorspace Gray edges-gray.jpg
convert edges.png -crop 3x5+6+2 +repage -quality 90 -sampling-factor 2x2 narrow-420.jpg
# The same edges in the other codings kept as planes: arithmetic coding, a restart marker after
# every MCU, and progressive with arithmetic coding.
jpegtran -arithmetic edges-420.jpg > edges-arithmetic.jpg
jpegtran -restart 1B edges-422.jpg > edges-restart.jpg
jpegtran -progressive -arithmetic edges-444.jpg > edges-progressive-arithmetic.jpg
rm edges.png
