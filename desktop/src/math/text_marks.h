// Combining marks in the window's plain text: the hat of p̂, the bar of X̄ and the tilde of x̃ are
// separate characters that follow their letter. The faces draw such a mark at a fixed place meant
// for a small letter (the bar of X̄ then lies inside the top of the X), and the monospace face even
// gives it a cell of its own. Here a mark takes no room and is put over the letter before it:
// centred on the letter's ink and raised clear of a tall letter.
#pragma once

#include <imgui.h>

#include <string_view>

namespace tn::desktop {

// A non-spacing combining mark (general category Mn).
bool is_combining_mark(char32_t c);

// Whether the text holds a combining mark.
bool has_combining_mark(std::string_view text);

// Gives every combining mark of the atlas's fonts no advance, moving the ink of a mark that had
// one back by it, so that it lies over the character before it as a proportional face draws it.
// For a built atlas; the toolkit's own measuring and drawing then agree with it.
void zero_width_marks(ImFontAtlas& atlas);

// An ink box, in the coordinates text is drawn in (y grows downwards).
struct InkBox {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The move that puts a mark, drawn where its face puts it, over what it belongs to: `under`
// spans the base character's ink across, and reaches up to the highest ink placed on it so far
// (the base's own top, or a mark already put over it); `x_top` is the top of the face's small
// letters on that line. The mark is centred on the base across. A mark above the small letters
// is raised, when its base is taller than they are, until it keeps above `under`'s top the room
// the face keeps above a small letter; a mark through or under the letter keeps its height.
// Moves are whole points.
ImVec2 mark_shift(const InkBox& mark, const InkBox& under, float x_top);

// How far the raised marks of a text drawn on one line with `font` at `size` points reach above
// the top of the line box; 0 when no mark leaves it.
float raised_mark_height(const ImFont& font, float size, std::string_view text);

// Puts the combining marks of the text drawn into `list` from vertex `first_vertex` on over the
// characters before them, moving their glyphs as mark_shift says. A mark without a visible
// character right before it on its line stays as its face draws it. Reads the glyphs of the
// current GUI context's font atlas.
void place_marks(ImDrawList& list, int first_vertex);

// While it lives, the text the toolkit draws into the current window's draw list (a text box, a
// tree node, a combo box) has its marks put over their letters when it ends. Keep its scope to
// the one call: a combo box's list is drawn into a window of its own.
class MarksOverLetters {
 public:
  MarksOverLetters();
  ~MarksOverLetters();
  MarksOverLetters(const MarksOverLetters&) = delete;
  MarksOverLetters& operator=(const MarksOverLetters&) = delete;

 private:
  ImDrawList* list_;
  int first_vertex_;
};

}  // namespace tn::desktop
