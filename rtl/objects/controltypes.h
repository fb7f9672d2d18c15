// The platform's alignment of a control's text and style of its frame,
// shared by the grids and the HTML panels.
#pragma once

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TBorderStyle { bsNone, bsSingle };
