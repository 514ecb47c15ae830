// Choosing the installed face for a LOGFONTA description with fontconfig:
// the face for its name and style, and, for a character that face lacks,
// another face that has it. The caller holds the font lock.
#pragma once

#include <portgdi.h>

#include <string>

namespace portgdi {

// An installed face: a font file and the index of the face inside it.
struct FaceChoice {
  std::string file;
  int index = 0;
  bool found = false;
};

// The weight a description asks for: FW_NORMAL for 0 or less, at most 1000.
int requestedWeight(const LOGFONTA& description);

// The installed face that best matches the description's face name (with
// the Windows faces no free system installs taken as their nearest
// installed likes), weight, slant, pitch and character set's language.
// Not found when fontconfig cannot start or finds nothing.
FaceChoice chooseFace(const LOGFONTA& description);

// An installed face of the description's style and language that has the
// character; not found when none has it.
FaceChoice chooseFallback(const LOGFONTA& description, char32_t codePoint);

}  // namespace portgdi
