#pragma once
// The WAV file player: plays the file named by FileName as a stream of audio
// buffers. Integer PCM (plain or WAVE_FORMAT_EXTENSIBLE) is delivered as
// stored; any other format is converted to 16-bit PCM of the same channels and
// rate (wavefile/AudioConverter.h). A text stream of the file, when there is
// one, gives caption text per frame through OnCaptionText, raised on the
// thread that makes the frame (the player's clock thread). A file that cannot
// be opened, has no audio stream, whose data cannot be converted or whose
// format the chain cannot carry (ALStreamLimits.h) is reported through
// OnError, and raised as ESLException "%s - %u - %x" unless a handler sets
// Handled; the file stays closed and no stream starts. A file that ends
// before its header says (cut short, or still being written) plays the whole
// frames it holds and then ends as at the end of its data. A read that fails
// is tried again with the next frame (ALCommonPlayer.h): the first failure of
// a file is reported as the errors above, on the user-interface thread, with
// the system's words for it ("Can't read file : %s (%s) ."), as is a failing
// read while the file is opened ("Can't open file : %s (%s) ."); the common
// player says which failures of a file are reported and which only written.
// Reads of the audio stream run on a thread of their own that reads ahead
// (ALStreamReader.h): a frame read ahead is taken from memory, and only one
// that needs a block not yet read waits for it, with the lock given up; a
// stop, a pause, a move or the file's close lets it go at once and drops what
// was read ahead and the read in progress. With Loop, a file written to since it
// was opened is opened again where play starts over, and plays in its own
// format; one that cannot be opened then stops the player, with its error
// raised on the user-interface thread.
//
// Opening in the background (OpenInBackground). The open of a file (its RIFF
// walk and format record) waits on the file system as its reads do, so that
// a start from the user-interface thread may open on a thread of its own
// (runtime/BackgroundWork.h): the start returns at once, enabled and not yet
// opened, and when the open comes back the stream starts on the
// user-interface thread as a start would have started it. An open that
// fails ends the start as a stop does (OnStop), then reports its error as
// the start would have raised it (OnError, else ESLException to the
// executor's report). A stop, another start, the file's close or the
// player's end lets the open go: what it brings back when it ends is dropped
// (on its thread), and nothing waits for it.
//
// Buffers, in processing order (under the component lock, on the thread that
// makes the frame):
//   FSourceBuffer        blocks of stored data as read, before conversion
//   FUncompressedBuffer  the last converted run while frames of it, from
//                        FExtractPosition on, are not yet delivered
//   then the read-ahead buffer and the frame of the common player.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/ALCommonPlayer.h"
#include "audio/ALStreamReader.h"
#include "audio/SLErrorEvents.h"
#include "dataflow/SLBlockBuffer.h"
#include "platform/runtime/BackgroundWork.h"
#include "platform/wavefile/AudioConverter.h"
#include "platform/wavefile/AviFile.h"
#include "platform/wavefile/StoredFormat.h"

namespace vx {

class TALWavePlayer : public TALCommonPlayer {
 public:
  using TSLTextCaptionEvent = std::function<void(TALWavePlayer& sender, const std::string& text)>;

  // Opens the file `name`, with the system's reason behind a failure; any
  // thread may call it, also after the player is gone.
  using TFileOpener = std::function<wavefile::TResult(
      const std::string& name, IPtr<wavefile::IAviFile>& file, wavefile::TReadError& error)>;

  using TALCommonPlayer::TALCommonPlayer;

  void SetOnCaptionText(TSLTextCaptionEvent handler);
  void SetOnError(TSLErrorEvent handler);
  // Whether a start opens its file in the background (see the top of this
  // file); off: a start opens it on the starting thread and raises its error.
  bool OpenInBackground() const { return FOpenInBackground; }
  void SetOpenInBackground(bool value) { FOpenInBackground = value; }

 protected:
  // The clock thread's failures: through OnError.
  void ThreadStepFailed(std::exception_ptr failure) override;
  // The file service unless a test puts another in.
  virtual TFileOpener FileOpener() const;

  void OpenFile() override;
  void CloseFile() override;
  void StartPlaying(bool restartStream) override;
  void ResetReading() override;
  void DropRead() override;
  void DropOpen() override;
  TSamplesRead ReadSamples(std::uint8_t* target, std::int32_t count) override;
  void RaiseReadFailure(const std::string& text, std::uint32_t code) override;
  void AfterFrame() override;
  void StartOver() override;
  std::int32_t FrameDelayFor(std::int32_t bufferSize) const override;
  std::int64_t FrameIntervalFor(std::int32_t bufferSize) const override;

 private:
  // A file's streams and what they tell, read by OpenStream; TakeStream makes
  // them the player's FAVIFile, FAudioStream, … in turn.
  struct TOpenedStream {
    IPtr<wavefile::IAviFile> file;
    IPtr<wavefile::IAviStream> audio;
    IPtr<wavefile::IAviStream> text;
    std::vector<std::uint8_t> storedFormat;
    std::unique_ptr<wavefile::TPcm16Converter> converter;
    TALWaveFormatExtensible framesFormat{};
    std::int64_t length = 0;
    std::uint32_t start = 0;
    std::uint32_t scale = 0;
    std::uint32_t rate = 0;
  };

  // Opens the file `name` with `opener` into `opened`; on failure answers the
  // error's code with its text in `errorText`. Touches nothing of a player:
  // an open in the background runs it.
  static wavefile::TResult OpenStream(const TFileOpener& opener, const std::string& name,
                                      TOpenedStream& opened, std::string& errorText);
  // Makes `opened` the open file (of the stream FStreamId).
  void TakeStream(TOpenedStream&& opened);
  // Opens FileName in the background for a start (see the top of this file).
  void BeginOpen(bool restartStream);
  // On the user-interface thread: the open in the background for stream
  // `stream` came back; the start goes on, or ends with the error.
  void OpenCameBack(std::uint64_t stream, bool restartStream, wavefile::TResult result,
                    TOpenedStream&& opened, const std::string& errorText);
  // With the file open: the play range, the stream's start downstream and its pacing.
  void PlayOpened(bool restartStream);
  // The play range of the open file, play from its start, the read-ahead buffer.
  void BeginPlay();
  // Milliseconds per frame of `bufferSize` samples as the stream's rates give
  // them (0 for a short frame of a fast stream).
  std::int32_t StreamFrameDelay(std::int32_t bufferSize) const;

  // OnError, then ESLException unless handled.
  void DoError(const std::string& text, wavefile::TResult code);
  // Reads up to `samples` stream samples from FReadPosition on into `target`
  // (`targetBytes`) through FReader, from what it read ahead, with the lock
  // given up while it waits for a block from the file; answers as
  // ReadSamples, with the bytes read in `bytes`.
  TSamplesRead ReadStream(std::uint8_t* target, std::int32_t samples, std::int32_t targetBytes,
                          std::int32_t& bytes);
  // A read that failed as `read` tells, in the system's words.
  TSamplesRead ReadFailure(const TALStreamReader::TRead& read) const;
  // Whether the calling thread holds the component lock.
  bool HoldsLock() const;
  // Converts the next stored blocks into FUncompressedBuffer and copies up to
  // `count` frames to `target`; answers as ReadSamples.
  TSamplesRead ReadConverted(std::uint8_t* target, std::int32_t count);
  // Copies up to `count` unread converted frames to `target`; how many.
  std::int32_t TakeConverted(std::uint8_t* target, std::int32_t count);
  // The milliseconds of frame `sample` from the start of the file.
  std::int64_t FrameTime(std::int64_t sample) const;

  IPtr<wavefile::IAviFile> FAVIFile;
  IPtr<wavefile::IAviStream> FAudioStream;
  IPtr<wavefile::IAviStream> FTextStream;                 // none when the file has no text
  std::int64_t FReadPosition = 0;                         // next stream sample (block) to read
  std::int64_t FAudioStart = 0;                           // the stream's first sample
  std::unique_ptr<wavefile::TPcm16Converter> FConverter;  // none for PCM
  std::int32_t FUncompressedLength = 0;                   // frames in FUncompressedBuffer
  std::int32_t FExtractPosition = 0;  // its next unread frame (none left without it)
  std::int64_t FSkipSamples = 0;      // converted frames to drop before the position
  std::vector<std::uint8_t> FSourceBuffer;
  IPtr<TSLBlockBuffer> FUncompressedBuffer;
  // Reads the audio stream ahead on its own thread; made at the first read,
  // and abandoned (and made anew) where what it read ahead and a read in
  // progress are dropped.
  std::shared_ptr<TALStreamReader> FReader;
  // The open in the background that a start waits for (FOpening); none
  // otherwise. Under the component lock, as the stream's fields are.
  std::shared_ptr<runtime::TBackgroundWork> FOpen;
  std::atomic<bool> FOpenInBackground{false};  // a setting, read as it stands
  std::int64_t FOldTextStart = -1;             // text stream sample of the last caption; -1: none
  std::vector<std::uint8_t> lpFormat;          // the stream's format record as stored
  TSLTextCaptionEvent FOnCaptionText;
  TSLErrorEvent FOnError;

  // The stored stream's rate is FStreamRate / FStreamScale samples a second.
  std::uint32_t FStreamScale = 0;
  std::uint32_t FStreamRate = 0;
};

}  // namespace vx
