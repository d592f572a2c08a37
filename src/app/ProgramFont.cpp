/*
 * Registers the font files with Qt on the first call and returns a semi-condensed font at the
 * fixed pixel size.
 */
#include "app/ProgramFont.h"

#include <QFontDatabase>
#include <QStringList>

namespace vx {

QFont ProgramFont() {
  static const QString family = [] {
    QString loaded;
    for (const char* file : kProgramFontFiles) {
      const int id = QFontDatabase::addApplicationFont(QString::fromUtf8(file));
      const QStringList families = QFontDatabase::applicationFontFamilies(id);
      // Any file that fails leaves the family empty, so Qt's default family is kept.
      if (id < 0 || families.isEmpty()) return QString();
      loaded = families.first();
    }
    return loaded;
  }();
  QFont font;
  if (!family.isEmpty()) font.setFamily(family);
  font.setStretch(QFont::SemiCondensed);
  font.setPixelSize(kProgramFontPixelSize);
  return font;
}

}  // namespace vx
