#include "document/anime_logger.h"

namespace paint {

c_anime_logger::~c_anime_logger()
{
    delete_all(commands);
    delete open_stroke;
}

} // namespace paint
