/*
 * Puts COggFileStream behind the reference-counted ISoundData interface, so that code reading PCM
 * can treat Ogg and WAV sources alike. Calls go to the stream with arguments and results
 * unchanged, and the adapter keeps no state of its own.
 */
#pragma once
// ISoundData over an Ogg Vorbis stream; every operation is the stream's.
#include "foundation/common/ref_forms.h"
#include "media/nembo/ogg_file_stream.h"
#include "media/nembo/sound_data.h"

namespace nembo {

class CSoundDataOgg : public common::CPlainRefCount<ISoundData> {
public:
  bool OpenFile(const char* path, uint32_t offset, int32_t count) override
  {
    return m_stream.OpenFile(path, offset, count);
  }
  bool OpenMemory(const void* data, uint32_t size) override { return m_stream.OpenMemory(data, size); }
  bool Close() override { return m_stream.Close(); }
  bool Read(void* destination, uint32_t wanted, uint32_t* delivered) override
  {
    return m_stream.Read(destination, wanted, delivered);
  }
  bool Seek(uint32_t position) override { return m_stream.Seek(position); }
  bool IsOpen() override { return m_stream.IsOpen(); }
  bool GetFormat(IWaveFormat* format) override { return m_stream.GetFormat(format); }
  int32_t Tell() override { return m_stream.Tell(); }
  int32_t GetSize() override { return m_stream.GetSize(); }

private:
  // Held by value: the stream, with its encoded bytes and queued PCM, lives exactly as long as
  // this source.
  COggFileStream m_stream;
};

}  // namespace nembo
