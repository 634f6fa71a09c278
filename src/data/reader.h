// Loading a system from a data-file, by TQRFIL and TQRBIN; and the body of TQRBIN, which the reader of
// the transparent data-file calls once it has read and checked that file's header.
#pragma once

#include "frame/errors.h"

namespace phasica {

/// Reads a system from the channel of the option FILE, in the binary form that DFKIND names: framed
/// unformatted records, or, when the transparent reader has set it so, the stream of bytes that
/// follows that file's header. Its errors name TQRBIN. Afterwards, with
///   no error or error 204 (a mass unit gave way to mol): the new system is loaded;
///   error 103 (a faulty record, or one beyond the capacities): no system is, the library is started;
///   error 102 (no title could be read): whatever was loaded before still is. Behind the header of a
///     transparent file a body too short for its title is a faulty record, error 103.
/// DFKIND is back to the unformatted form, whatever happened.
[[nodiscard]] Status readUnformattedBody();

}  // namespace phasica
