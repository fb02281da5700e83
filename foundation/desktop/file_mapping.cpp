/*
 * Forwards the creation of a mapping to the shared memory member.
 */
#include "foundation/desktop/file_mapping.h"

namespace desktop {

bool CFileMapping::Create(const std::string& name, uint32_t size) { return m_memory.Open(name, size); }

}  // namespace desktop
