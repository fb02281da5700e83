#pragma once
// Messages of a definition-text parse go to the reader's error log (each followed by "\n"
// and also reported); a message about a token carries its description.
#include <string>

#include "datafiles/definitions/error_log.h"
#include "datafiles/deftext/token.h"

namespace exfile {

inline void LogError(CDebugOutputWrapper* log, const std::string& message) { AppendError(log, message); }

inline void LogErrorAt(CDebugOutputWrapper* log, const std::string& message, const CToken* token)
{
  if (token)
    AppendErrorAt(log, message, token->Describe().c_str());
  else
    AppendError(log, message);
}

}  // namespace exfile
