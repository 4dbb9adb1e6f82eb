// Capability tests of the platform.
#pragma once

// A capability test of the platform; it always answers true here.
inline bool platform_feature_available()
{
    return true;
}
