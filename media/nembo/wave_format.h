#pragma once
// The PCM parameters of a sound and the conversions between milliseconds and bytes.
#include <cstdint>

#include "foundation/common/interface.h"
#include "foundation/common/ref_forms.h"

class IWaveFormat : public IInterface {
public:
  virtual uint32_t GetFormatTag() = 0;
  virtual uint32_t GetChannels() = 0;
  virtual uint32_t GetSamplesPerSec() = 0;
  virtual uint32_t GetAvgBytesPerSec() = 0;
  virtual uint32_t GetBlockAlign() = 0;
  virtual uint32_t GetBitsPerSample() = 0;
  virtual void SetFormatTag(uint32_t value) = 0;
  virtual void SetChannels(uint32_t value) = 0;
  virtual void SetSamplesPerSec(uint32_t value) = 0;
  virtual void SetAvgBytesPerSec(uint32_t value) = 0;
  virtual void SetBlockAlign(uint32_t value) = 0;
  virtual void SetBitsPerSample(uint32_t value) = 0;
  virtual ~IWaveFormat() = default;
};

namespace nembo {

// Lives embedded in the sources and buffers or on the stack: its count never frees it.
class CWaveFormat : public common::COwnedRefCount<IWaveFormat> {
public:
  uint32_t GetFormatTag() override { return m_formatTag; }
  uint32_t GetChannels() override { return m_channels; }
  uint32_t GetSamplesPerSec() override { return m_samplesPerSec; }
  uint32_t GetAvgBytesPerSec() override { return m_avgBytesPerSec; }
  uint32_t GetBlockAlign() override { return m_blockAlign; }
  uint32_t GetBitsPerSample() override { return m_bitsPerSample; }
  void SetFormatTag(uint32_t value) override { m_formatTag = value; }
  void SetChannels(uint32_t value) override { m_channels = value; }
  void SetSamplesPerSec(uint32_t value) override { m_samplesPerSec = value; }
  void SetAvgBytesPerSec(uint32_t value) override { m_avgBytesPerSec = value; }
  void SetBlockAlign(uint32_t value) override { m_blockAlign = value; }
  void SetBitsPerSample(uint32_t value) override { m_bitsPerSample = value; }

  // The block align, or bits x channels / 8 when it is 0 (4 when that is below 8 bits).
  uint32_t EffectiveBlockAlign() const;
  // The rate, or 44,100 when it is 0.
  uint32_t EffectiveRate() const;
  // Bytes per frame as loop points count them: bits x channels / 8.
  uint32_t BytesPerFrame() const { return m_bitsPerSample * m_channels / 8; }

  uint32_t MsToBytes(uint32_t ms) const;
  uint32_t BytesToMs(uint32_t bytes) const;

  // Copies all six values into another format.
  void CopyTo(IWaveFormat& other) const;
  void Clear();
  // 1-2 channels, 8 or 16 bits, 22,050 or 44,100 Hz: what the output buffers play.
  bool IsPlayable() const;

private:
  uint32_t m_formatTag = 0;
  uint32_t m_channels = 0;
  uint32_t m_samplesPerSec = 0;
  uint32_t m_avgBytesPerSec = 0;
  uint32_t m_blockAlign = 0;
  uint32_t m_bitsPerSample = 0;
};

}  // namespace nembo
