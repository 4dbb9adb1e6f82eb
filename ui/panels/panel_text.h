// The panels' texts in the interface language: `panel_text` of the widget base.
#pragma once

#include "ui/widgets/base/panel_text.h"
