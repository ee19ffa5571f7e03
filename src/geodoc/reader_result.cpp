/*
 * Prints a reader result to a stream as its numeric code.
 */
#include "geodoc/reader_result.h"

#include <ostream>

namespace geodoc {

std::ostream& operator<<(std::ostream& out, ReaderResult result)
{
    return out << ResultCode(result);
}

}  // namespace geodoc
