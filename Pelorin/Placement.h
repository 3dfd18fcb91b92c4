#pragma once
// Where a picture is drawn inside a control, for each placement.

#include "Pelorin/PicturePosition.h"

#include "classlib/Graphics.h"

#include <vector>

// The rectangles, in drawing order, that a picture of pictureWidth x pictureHeight device pixels
// is drawn into on a control of controlWidth x controlHeight. Every placement but bpStretched
// gives rectangles of the picture's own size; none starts at a negative offset (a picture larger
// than the control shows its left or top part). Tiling goes row by row from the top-left and
// gives nothing for an empty control or a picture without a positive size.
std::vector<classlib::TRect> PicturePlacement(TPicturePosition position, int controlWidth,
                                              int controlHeight, int pictureWidth,
                                              int pictureHeight);
