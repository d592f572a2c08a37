/*
 * Assembles the five fixed dispatch tables by joining the row groups that each entry family
 * contributes. Each public function names its dispatcher and lists its groups. Table copies their
 * rows in list order, and BindTable later writes the slots in that same order. A family can feed
 * several tables, each time through its own group function; for example, FFT rows go to both the
 * basic and the audio dispatcher.
 */
#include "vectormath/binding/Dispatchers.h"

#include <initializer_list>

#include "vectormath/fft/FFTRows.h"
#include "vectormath/filter/CorrelationRows.h"
#include "vectormath/filter/FIRRows.h"
#include "vectormath/filter/IIRRows.h"
#include "vectormath/float/ArithmeticRows.h"
#include "vectormath/float/ElementwiseRows.h"
#include "vectormath/float/ExpLnRows.h"
#include "vectormath/float/GeneratorRows.h"
#include "vectormath/float/PolarRows.h"
#include "vectormath/float/SinglePrecisionRows.h"
#include "vectormath/float/StatisticsRows.h"
#include "vectormath/float/WindowRows.h"
#include "vectormath/image/ImageRows.h"
#include "vectormath/integer/ConversionRows.h"
#include "vectormath/integer/DivisionRows.h"
#include "vectormath/integer/IntegerRows.h"
#include "vectormath/integer/SampleConversionRows.h"
#include "vectormath/integer/SaturatingRows.h"
#include "vectormath/memory/MemoryRows.h"
#include "vectormath/memory/ScopeRows.h"

namespace vx::binding {

namespace {

// Appends each group's rows after those of the groups before it. For groups of 2 and 3 rows the
// table holds 5, with the first group's first row at index 0. An empty list, or only empty groups,
// gives an empty table, which binds nothing.
DispatchTable Table(std::string_view name, std::initializer_list<RowList> groups) {
  DispatchTable table{name, {}};
  for (const RowList& group : groups) table.rows.insert(table.rows.end(), group.begin(), group.end());
  return table;
}

}  // namespace

// Holds scope rows only. The start-up binds this table before the other four built here.
DispatchTable ScopeDispatcherTable() {
  return Table("SLScopeDispatcher", {ScopeRowsOfScopeDispatcher()});
}

// BindTable writes slots in row order, so if two groups named the same slot, the later group's row
// would decide its binding.
DispatchTable BasicDispatcherTable() {
  return Table("SLBasicDispatcher", {
                                        MemoryRowsOfBasicDispatcher(),
                                        FFTRowsOfBasicDispatcher(),
                                        ElementwiseRowsOfBasicDispatcher(),
                                        StatisticsRowsOfBasicDispatcher(),
                                        CorrelationRowsOfBasicDispatcher(),
                                        FIRRowsOfBasicDispatcher(),
                                        GeneratorRowsOfBasicDispatcher(),
                                        WindowRowsOfBasicDispatcher(),
                                        ExpLnRowsOfBasicDispatcher(),
                                        IntegerRowsOfBasicDispatcher(),
                                        ConversionRowsOfBasicDispatcher(),
                                        ImageRowsOfBasicDispatcher(),
                                        IIRRowsOfBasicDispatcher(),
                                        ArithmeticRowsOfBasicDispatcher(),
                                        PolarRowsOfBasicDispatcher(),
                                    });
}

// These statistics rows are separate from the statistics group in the basic table. They are bound
// just before the start-up's afterNormDispatcher step.
DispatchTable NormDispatcherTable() {
  return Table("SLNormDispatcher", {
                                       StatisticsRowsOfNormDispatcher(),
                                   });
}

// Its rows are bound before the afterAudioBasicDispatcher step runs.
DispatchTable AudioBasicDispatcherTable() {
  return Table("ALBasicDispatcher", {
                                        SaturatingRowsOfAudioBasicDispatcher(),
                                        SampleConversionRowsOfAudioBasicDispatcher(),
                                        DivisionRowsOfAudioBasicDispatcher(),
                                    });
}

// Bound last in the start-up.
DispatchTable AudioDispatcherTable() {
  return Table("ALDispatcher", {
                                   FFTRowsOfAudioDispatcher(),
                                   FIRRowsOfAudioDispatcher(),
                                   GeneratorRowsOfAudioDispatcher(),
                                   SinglePrecisionRowsOfAudioDispatcher(),
                                   SaturatingRowsOfAudioDispatcher(),
                                   IIRRowsOfAudioDispatcher(),
                                   SampleConversionRowsOfAudioDispatcher(),
                               });
}

}  // namespace vx::binding
