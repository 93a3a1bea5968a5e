/*
 * Fills the About window with the program's title in the accent colour, its version, a line
 * counting the capabilities of every indexed model, the offline and keyboard notes, and the note
 * on settings. about_count_line builds the count line and uses format_count to group the total's
 * digits.
 */
#include "app/about.h"

#include <imgui.h>

#include "app/fonts.h"
#include "app/program_names.h"

namespace tn::desktop {

std::string format_count(std::uint64_t n) {
  const std::string digits = std::to_string(n);
  std::string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes before each digit whose count of remaining digits, itself included, is a
    // multiple of three. For 1234567 (seven digits) that is before i = 1 and i = 4, giving
    // 1,234,567.
    if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return text;
}

std::string about_count_line(const std::vector<IndexModel>& index) {
  std::uint64_t capabilities = 0;
  for (const IndexModel& model : index) capabilities += capability_count(model);
  if (index.size() == 1)
    return format_count(capabilities) + " capabilities in " +
           std::to_string(index[0].topics.size()) + " topics (model version " +
           index[0].version + ").";
  return std::to_string(index.size()) + " models, " + format_count(capabilities) +
         " capabilities.";
}

void about_contents(Colour weak, Colour accent) {
  ImGui::PushTextWrapPos(0.0f);
  ImGui::PushFont(font(FontFamily::Bold, 24.0f));
  ImGui::PushStyleColor(ImGuiCol_Text, accent.vec4());
  ImGui::TextUnformatted(app_title().c_str());
  ImGui::PopStyleColor();
  ImGui::PopFont();
  ImGui::TextUnformatted((std::string("Version ") + PROGRAM_VERSION).c_str());
  ImGui::TextUnformatted(about_count_line(load_model_index()).c_str());
  ImGui::Dummy(ImVec2(0.0f, 6.0f));
  ImGui::TextUnformatted(ABOUT_OFFLINE);
  ImGui::Dummy(ImVec2(0.0f, 6.0f));
  ImGui::TextUnformatted(ABOUT_KEYBOARD);
  ImGui::Dummy(ImVec2(0.0f, 6.0f));
  ImGui::PushStyleColor(ImGuiCol_Text, weak.vec4());
  ImGui::TextUnformatted("No settings are stored: the command line is the only setting.");
  ImGui::PopStyleColor();
  ImGui::PopTextWrapPos();
}

}  // namespace tn::desktop
