#pragma once
// Texts the sound output shows or reports (UTF-8 here; code page 932 through
// common::SJIS where they are used).
namespace nembo::texts {

inline constexpr const char* kInitFailed =
    "DirectSoundの初期化に失敗しました\nDirectXがインストールされていないか、\nサウンドカードが正しく動作していない可能"
    "性があります\n";
inline constexpr const char* kDeviceLost =
    "DirectSoundのデバイスが消失しました\nサウンドカードが正しく動作していない可能性があります\n";
inline constexpr const char* kBufferCreateFailed = "サウンドバッファの生成に失敗しました\n";
inline constexpr const char* kBufferLockFailed = "サウンドバッファのロックに失敗しました\n";
inline constexpr const char* kPlayUnloaded =
    "CDirectSoundBuffer::Play()\nサウンドバッファが読み込まれていない状態で再生されました\n";
inline constexpr const char* kThreadFailed = "再生スレッドの作成に失敗しました";
inline constexpr const char* kStaticStopTimeout = "CDirectSoundBuffer::Stop()\nタイムアウト\n";
inline constexpr const char* kStreamStopTimeout = "CDirectMusicBuffer::Stop()\nタイムアウト";
inline constexpr const char* kLoopPointError = "ループ位置エラー %d ～ %d\n";

}  // namespace nembo::texts
