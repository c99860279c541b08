#pragma once

#include "exporting/ReportExport.h"

// A finished review as the export receives it, made up for the export benchmark: a generated
// purchase contract of about 50,000 characters, an overview, the three audits with 30 findings
// in their tables (10 each, every quote a passage of the contract), a summary and a 40-node
// flowchart. The same every run (fixed seed).
namespace ExportSample {

ExportSource source();

} // namespace ExportSample
