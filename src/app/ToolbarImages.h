#pragma once

#include <QIcon>

// The toolbar's image list, drawn rather than shipped. Indexes carry state that several parts read:
// 0 connected, 10 not connected; 3 transmitter on, 12 off; 2 unlocked, 11 locked;
// 1 music page showing, 9 device page showing.
namespace ToolbarImages {
QIcon icon(int index);
}
