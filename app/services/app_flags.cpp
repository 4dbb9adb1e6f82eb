/*
 * Holds one changeable editing switch and one fixed capability answer.
 */
#include "app/services/app_flags.h"

bool layer_mask_editing = false;

bool platform_feature_available()
{
    return true;
}
