#pragma once
// Slots and rows of the FFT entries. The basic and the audio dispatcher both
// bind the real set, each in slots of its own.

#include "vectormath/binding/DispatchSlot.h"
#include "vectormath/fft/ComplexFFT.h"
#include "vectormath/fft/RealFFT.h"

namespace vx::SLBasicDispatcher {
VX_SLOT(ippsFFTFree_R_64f);
VX_SLOT(ippsFFTInitAlloc_R_64f);
VX_SLOT(ippsConjCcs_64fc_I);
VX_SLOT(ippsFFTFwd_RToCCS_64f);
VX_SLOT(ippsFFTFree_C_64fc);
VX_SLOT(ippsFFTInitAlloc_C_64fc);
VX_SLOT(ippsFFTInv_CToC_64fc);
VX_SLOT(ippsFFTFwd_CToC_64fc);
VX_SLOT(ippsFFTInv_CCSToR_64f);
}  // namespace vx::SLBasicDispatcher

namespace vx::ALDispatcher {
VX_SLOT(ippsFFTInitAlloc_R_64f);
VX_SLOT(ippsFFTFree_R_64f);
VX_SLOT(ippsConjCcs_64fc_I);
VX_SLOT(ippsFFTFwd_RToCCS_64f);
}  // namespace vx::ALDispatcher

namespace vx::binding {
RowList FFTRowsOfBasicDispatcher();
RowList FFTRowsOfAudioDispatcher();
}  // namespace vx::binding
