#pragma once
// Every control of the library in one include.

#include "grendal/BarChart.h"
#include "grendal/Export.h"
#include "grendal/Graphs.h"
#include "grendal/Layout.h"
#include "grendal/ListCtrl.h"
#include "grendal/MessageBox.h"
#include "grendal/SpreadSheet.h"
#include "grendal/Tour.h"
#include "grendal/TourWindows.h"
