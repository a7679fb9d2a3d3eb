#pragma once
// Every control of the library in one include.

#include "grendal/barchart.h"
#include "grendal/export.h"
#include "grendal/graphs.h"
#include "grendal/layout.h"
#include "grendal/listctrl.h"
#include "grendal/messagebox.h"
#include "grendal/spreadsheet.h"
#include "grendal/tour.h"
#include "grendal/tourwindows.h"
#include "grendal/version.h"
