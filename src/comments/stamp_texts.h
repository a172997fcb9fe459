#pragma once
// What stamping and the batch run write on the screen.
#include <string_view>

namespace comments {

struct StampLine {
  int blanks;  // leading blanks
  std::string_view text;
};

inline constexpr StampLine kNoRoomLine{21, "!! NOT ENOUGH ROOM ON CURRENT DRIVE !!"};
inline constexpr StampLine kFoundLine{15, "*** FOUND MARKER -- STAMPING/STRIPPING COMMENT ***"};
inline constexpr StampLine kNotFoundLine{17, "END OF CENTRAL DIRECTORY SIGNATURE NOT FOUND!!"};

inline constexpr StampLine kSearchingLine{15, "**** WORKING...... SEARCHING FOR COMMENT FILE ****"};
inline constexpr StampLine kSelectAnotherLine{15, "**** ERROR!!..... SELECT ANOTHER COMMENT FILE ****"};
inline constexpr StampLine kLocatingLine{16, "**** WORKING......  LOCATING E.O.C.D MARKER ****"};
inline constexpr std::string_view kProcessingLabel = "PROCESSING:   ";

// The run over every marked archive.
inline constexpr std::string_view kListTarget = "list";
inline constexpr char kStampChoice = '1';
inline constexpr char kStripChoice = '2';

}  // namespace comments
