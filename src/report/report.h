// The statistics report: sixteen fixed writes to standard output that show
// the running statistics and the summary. Computes nothing; a write that
// fails is kept by out, for the driver to tell.
#pragma once

#include "report/output.h"
#include "stats/running_stats.h"
#include "stats/summary_stats.h"

void print_report(const RunningStats& stats, const SummaryStats& summary, Output& out);
