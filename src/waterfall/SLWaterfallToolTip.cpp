/*
 * Walks the pattern once, copying the text between percent signs and substituting each known code;
 * %D is spliced into the pattern itself so that its codes expand in place.
 */
#include "waterfall/SLWaterfallToolTip.h"

#include <cctype>

namespace vx {

std::string ExpandToolTip(std::string_view format, std::string_view defaultFormat,
                          const TSLToolTipTexts& texts) {
  std::string rest(format.empty() ? defaultFormat : format);
  // rest[0, defaultEnd) came from the default pattern.
  std::size_t defaultEnd = format.empty() ? rest.size() : 0;
  std::string result;
  std::size_t at = 0;
  for (std::size_t percent; (percent = rest.find('%', at)) != std::string::npos;) {
    result.append(rest, at, percent - at);
    at = percent + 1;
    if (at == rest.size()) break;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(rest[at])));
    if (letter == 'D') {
      // defaultEnd marks where the spliced default ends, so a %D inside it is erased instead of
      // spliced again, which keeps a self-naming default from expanding forever.
      if (at < defaultEnd) {
        rest.erase(at, 1);
        --defaultEnd;
      } else {
        rest.replace(at, 1, defaultFormat);
        defaultEnd = at + defaultFormat.size();
      }
      continue;
    }
    if (letter == '%') result += '%';
    if (letter == 'X' && texts.X) result += texts.X();
    if (letter == 'Y' && texts.Y) result += texts.Y();
    if (letter == 'Z' && texts.Z) result += texts.Z();
    ++at;
  }
  if (at < rest.size()) result.append(rest, at);
  return result;
}

}  // namespace vx
