// A dialogue window over the map screen: a translucent panel along the
// bottom with a villager's lines in Japanese and English, outlined and
// paged by pxlDrawTextBox, as a game's message window pages them.
#pragma once

#include <zentil.h>

#include <vector>

namespace tools {

class Dialogue {
 public:
  Dialogue();

  // The number of pages the text takes in the window.
  int pages() const { return int(starts_.size()); }

  // Draws the window and page (0 to pages() - 1) onto screen, a
  // kScreenW x kScreenH surface. False, with the library's reason on
  // standard error, when the text box is refused.
  bool draw(HBITMAP screen, int page) const;

 private:
  std::vector<int> starts_;  // the byte offset of each page
};

}  // namespace tools
