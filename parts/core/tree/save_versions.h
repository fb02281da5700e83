#pragma once
// The versions of the parts save data, one place for every reader and writer of its records.
// docs/save-format.md describes each record field by field and names, for each version
// below, the fields it added; a reader takes a field only from the version that added it
// and gives the field its stated default before. Writers always write kSaveDataVersion's
// layout. A new field means a new kSaveDataVersion, a constant here and a line in the
// document (the test `save_format_document` checks that each constant here is there).
#include <cstdint>

namespace parts::core {

// The version the stream starts with and the oldest one a load accepts.
inline constexpr int32_t kSaveDataVersion = 18;
inline constexpr int32_t kOldestSaveDataVersion = 12;

// Part model record.
inline constexpr int32_t kModelEffectLinkVersion = 12;      // the message window effect link
inline constexpr int32_t kModelOriginFlipAreaVersion = 14;  // origin, the two flips, the area
inline constexpr int32_t kModelUpdateLockVersion = 15;      // the update lock
inline constexpr int32_t kModelGazeAnchorVersion = 18;      // gaze update and the four anchors

// Activities record.
inline constexpr int32_t kFirstActivityRecordVersion = 8;  // each activity's file name and record
// The activity record's own version, written first in it, and the one that added the
// removed names.
inline constexpr int32_t kActivityRecordVersion = 5;
inline constexpr int32_t kActivityRemovedNamesVersion = 3;

// View records. Gates below kOldestSaveDataVersion never close for a stream; they keep
// the readers right for a record handed to them with an older version.
inline constexpr int32_t kScrollbarFlatVersion = 2;          // the scroll bar's flat name
inline constexpr int32_t kScrollbarLinksVersion = 13;        // its total and visible links
inline constexpr int32_t kLabelledFlatVersion = 2;           // a labelled control's flat name
inline constexpr int32_t kLayoutBoxWrapRateVersion = 4;      // wrap size as a float, wrap rate
inline constexpr int32_t kTextBoxInputStateVersion = 5;      // the text box's input state
inline constexpr int32_t kMultiTextBoxPaddingVersion = 9;    // the multi-line box's padding
inline constexpr int32_t kMultiTextBoxBarFlagsVersion = 13;  // its two bars' shown flags
inline constexpr int32_t kCheckBoxEnabledVersion = 16;       // the check box's enabled flag
inline constexpr int32_t kFlatSoundNamesVersion = 3;         // sound pairs by name, not number

}  // namespace parts::core
