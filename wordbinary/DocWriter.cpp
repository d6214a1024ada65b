#include "wordbinary/DocWriter.h"

namespace wordbinary {

int WriteDocument(files::TSaveContext&)
{
    return 2;
}

} // namespace wordbinary
