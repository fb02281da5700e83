// links: media testsupport
// pkg-config: libavcodec libavutil
// Movie decoding at 1280 x 720: the time per I, P and B picture and the frames per second
// of the player's path (decode, then packing into the 32-bit YUV surface), against
// libavcodec's MPEG-1 decoder on a stream it encoded from the same pictures at the same
// bytes per picture type (I, P and B each within 10 % of ours; fixed quantisers and flat
// matrices found for that before anything is timed). Our stream is encoded here, closed-loop through our own decoder,
// by a small transform coder on top of the test-side movie writer. Ratios (ours / peer) and whether 30 frames per
// second are reached are printed after the table.
#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
}

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <emmintrin.h>

#include "bench/bench_main.h"
#include "bench/output_check.h"
#include "bench/ratio_reporter.h"
#include "media/movie/code_tables.h"
#include "media/movie/picture_decoder.h"
#include "media/movie/qmov_decoder.h"
#include "media/movie/reconstruction.h"
#include "testsupport/movie/qmov_writer.h"

namespace {

namespace tm = testsupport::movie;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kPictures = 31;  // display order 0..30: I every 15, P every 3, B between
constexpr int kGop = 15, kAnchor = 3;
constexpr int kFps = 30;
constexpr int kIntraQ = 5, kPredQ = 6, kBidirQ = 8;

// One source picture in 4:2:0: the scene scrolls by (1.5, 0.5) pixels a frame (half-pel
// vectors), with a little grain of its own in every frame so that residuals are coded.
struct Source {
  std::vector<uint8_t> y, cb, cr;
};

uint8_t Sample(double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 16L, 235L)); }

Source MakeSource(int t)
{
  Source s;
  s.y.resize(kWidth * kHeight);
  s.cb.resize(kWidth * kHeight / 4);
  s.cr.resize(kWidth * kHeight / 4);
  const double dx = 1.5 * t, dy = 0.5 * t;
  uint32_t grain = 12345u + 7919u * static_cast<uint32_t>(t);
  for (int j = 0; j < kHeight; ++j)
    for (int i = 0; i < kWidth; ++i) {
      const double x = i - dx, y = j - dy;
      grain = grain * 1664525u + 1013904223u;
      const double noise = static_cast<int>(grain >> 29) - 3.5;
      const double v =
          120 + 50 * std::sin(x * 0.021) * std::cos(y * 0.017) + 25 * std::sin((x + 2 * y) * 0.11) +
          (((static_cast<int>(std::floor(x / 48)) + static_cast<int>(std::floor(y / 48))) & 1) ? 18 : -18) + noise;
      s.y[j * kWidth + i] = Sample(v);
    }
  for (int j = 0; j < kHeight / 2; ++j)
    for (int i = 0; i < kWidth / 2; ++i) {
      const double x = 2 * i - dx, y = 2 * j - dy;
      s.cb[j * kWidth / 2 + i] = Sample(128 + 40 * std::sin(x * 0.013 + y * 0.006));
      s.cr[j * kWidth / 2 + i] = Sample(128 + 40 * std::cos(y * 0.015 - x * 0.004));
    }
  return s;
}

const std::vector<Source>& Sources()
{
  static const std::vector<Source> all = [] {
    std::vector<Source> v;
    for (int t = 0; t < kPictures; ++t) v.push_back(MakeSource(t));
    return v;
  }();
  return all;
}

char TypeOf(int t) { return t % kGop == 0 ? 'I' : (t % kAnchor == 0 ? 'P' : 'B'); }

// Display order → coded order: each anchor before the B pictures that precede it.
std::vector<int> CodedOrder()
{
  std::vector<int> order{0};
  for (int anchor = kAnchor; anchor < kPictures; anchor += kAnchor) {
    order.push_back(anchor);
    for (int t = anchor - kAnchor + 1; t < anchor; ++t) order.push_back(t);
  }
  return order;
}

// --- our stream -------------------------------------------------------------------------

struct Dct {
  double c[8][8];
  Dct()
  {
    for (int u = 0; u < 8; ++u)
      for (int x = 0; x < 8; ++x) c[u][x] = (u == 0 ? std::sqrt(0.125) : 0.5) * std::cos((2 * x + 1) * u * M_PI / 16);
  }
  // Orthonormal: the DC term is 8 times the mean.
  void Forward(const double in[64], double out[64]) const
  {
    double tmp[64];
    for (int r = 0; r < 8; ++r)
      for (int u = 0; u < 8; ++u) {
        double s = 0;
        for (int x = 0; x < 8; ++x) s += c[u][x] * in[r * 8 + x];
        tmp[r * 8 + u] = s;
      }
    for (int u = 0; u < 8; ++u)
      for (int v = 0; v < 8; ++v) {
        double s = 0;
        for (int y = 0; y < 8; ++y) s += c[v][y] * tmp[y * 8 + u];
        out[v * 8 + u] = s;
      }
  }
};

// A plane to read samples from: a source plane (bytes) or a decoded one (16-bit).
struct PlaneView {
  const uint8_t* bytes = nullptr;
  const int16_t* words = nullptr;
  int width = 0, height = 0;
  int At(int x, int y) const
  {
    const size_t k = static_cast<size_t>(y) * width + x;
    return bytes ? bytes[k] : std::clamp<int>(words[k], 0, 255);
  }
};

PlaneView View(const Source& s, int plane)
{
  const auto& p = plane == 0 ? s.y : (plane == 1 ? s.cb : s.cr);
  return {p.data(), nullptr, plane ? kWidth / 2 : kWidth, plane ? kHeight / 2 : kHeight};
}

PlaneView View(const movie::CFrame& f, int plane)
{
  const auto& p = plane == 0 ? f.m_y : (plane == 1 ? f.m_cb : f.m_cr);
  return {nullptr, p.data(), plane ? f.m_width / 2 : f.m_width, plane ? f.m_height / 2 : f.m_height};
}

// Half-pel prediction of one sample; vx, vy in half-pels of this plane.
int Predict(const PlaneView& p, int x, int y, int vx, int vy)
{
  const int ix = x + (vx >> 1), iy = y + (vy >> 1), hx = vx & 1, hy = vy & 1;
  const int a = p.At(ix, iy), b = p.At(ix + hx, iy), c = p.At(ix, iy + hy), d = p.At(ix + hx, iy + hy);
  if (hx && hy) return (a + b + c + d + 2) >> 2;
  if (hx) return (a + b + 1) >> 1;
  if (hy) return (a + c + 1) >> 1;
  return a;
}

bool Inside(int x, int y, int vx, int vy)
{
  const int ix = x + (vx >> 1), iy = y + (vy >> 1);
  // Chroma moves by half the luma vector; a margin of one chroma sample covers its rounding.
  return ix >= 2 && iy >= 2 && ix + 18 <= kWidth && iy + 18 <= kHeight;
}

struct Vector {
  int x = 0, y = 0;
};

// The 8x8 block b (0..3 luma, 4 Cb, 5 Cr) of the macroblock at (mx, my): the source minus
// the prediction (none for intra).
void BlockResidual(const Source& src, int mx, int my, int b, const PlaneView* fwd, Vector fv, const PlaneView* bwd,
                   Vector bv, double out[64])
{
  const int plane = b < 4 ? 0 : b - 3;
  const PlaneView s = View(src, plane);
  const int x0 = plane ? mx * 8 : mx * 16 + (b & 1) * 8, y0 = plane ? my * 8 : my * 16 + (b >> 1) * 8;
  // Chroma vectors: half the luma vector, towards zero.
  const Vector f = plane ? Vector{fv.x / 2, fv.y / 2} : fv, k = plane ? Vector{bv.x / 2, bv.y / 2} : bv;
  for (int j = 0; j < 8; ++j)
    for (int i = 0; i < 8; ++i) {
      const int x = x0 + i, y = y0 + j;
      int prediction = 0;
      if (fwd && bwd)
        prediction = (Predict(fwd[plane], x, y, f.x, f.y) + Predict(bwd[plane], x, y, k.x, k.y) + 1) >> 1;
      else if (fwd)
        prediction = Predict(fwd[plane], x, y, f.x, f.y);
      else if (bwd)
        prediction = Predict(bwd[plane], x, y, k.x, k.y);
      out[j * 8 + i] = s.At(x, y) - prediction;
    }
}

// Run/level pairs in scan order from scan index `from`; non-intra levels have a dead zone.
std::vector<tm::Coefficient> Quantise(const double f[64], int q, bool intra, int from)
{
  std::vector<tm::Coefficient> out;
  int run = 0;
  for (int k = from; k < 64; ++k) {
    const double v = f[movie::kZigzag[k]] / (2.0 * q);
    int level = intra ? static_cast<int>(std::lround(v)) : static_cast<int>(v);
    level = std::clamp(level, -255, 255);
    if (level == 0) {
      ++run;
      continue;
    }
    out.push_back({run, level, false});
    run = 0;
  }
  return out;
}

struct OurStream {
  std::vector<std::pair<movie::PictureType, tm::Bytes>> pictures;  // coded order
  tm::Bytes file;
  double psnr = 0;
};

double Psnr(const Source& s, const movie::CFrame& f)
{
  double e = 0;
  for (int j = 0; j < kHeight; ++j)
    for (int i = 0; i < kWidth; ++i) {
      const double d = s.y[j * kWidth + i] - std::clamp<int>(f.m_y[j * f.m_width + i], 0, 255);
      e += d * d;
    }
  e /= kWidth * kHeight;
  return 10 * std::log10(255.0 * 255.0 / std::max(e, 1e-9));
}

tm::PictureDesc EncodeOne(const Source& src, char type, int distanceBack, int distanceAhead, const movie::CFrame* older,
                          const movie::CFrame* newer, uint32_t time)
{
  static const Dct dct;
  tm::PictureDesc pic;
  pic.type = type;
  pic.time = time;
  const int q = type == 'I' ? kIntraQ : (type == 'P' ? kPredQ : kBidirQ);
  // Content at x now was at x - v a frame earlier and is at x + v a frame later.
  const Vector fv{-3 * distanceBack, -distanceBack}, bv{3 * distanceAhead, distanceAhead};
  PlaneView fwd[3], bwd[3];
  for (int p = 0; p < 3; ++p) {
    if (type == 'P') fwd[p] = View(*newer, p);
    if (type == 'B') fwd[p] = View(*older, p), bwd[p] = View(*newer, p);
  }
  int dc[3] = {128, 128, 128};
  Vector predF, predB;
  for (int my = 0; my < kHeight / 16; ++my)
    for (int mx = 0; mx < kWidth / 16; ++mx) {
      tm::MacroBlockDesc mb;
      const bool first = mx == 0 && my == 0;
      const bool useF = type != 'I' && Inside(mx * 16, my * 16, fv.x, fv.y);
      const bool useB = type == 'B' && Inside(mx * 16, my * 16, bv.x, bv.y);
      double residual[64], f[64];
      if (!useF && !useB) {
        mb.type = tm::kIntra;
        for (int b = 0; b < 6; ++b) {
          BlockResidual(src, mx, my, b, nullptr, {}, nullptr, {}, residual);
          dct.Forward(residual, f);
          int& predictor = dc[b < 4 ? 0 : b - 3];
          const int value = std::clamp(static_cast<int>(std::lround(f[0] / 8)), 0, 255);
          mb.blocks[b].dcDifferential = value - predictor;
          predictor = value;
          mb.blocks[b].coefficients = Quantise(f, q, true, 1);
        }
        predF = predB = {};
      } else {
        dc[0] = dc[1] = dc[2] = 128;
        for (int b = 0; b < 6; ++b) {
          BlockResidual(src, mx, my, b, useF ? fwd : nullptr, fv, useB ? bwd : nullptr, bv, residual);
          dct.Forward(residual, f);
          mb.blocks[b].coefficients = Quantise(f, q, false, 0);
          if (!mb.blocks[b].coefficients.empty()) mb.pattern |= 32 >> b;
        }
        mb.type = (useF ? tm::kForward : 0) | (useB ? tm::kBackward : 0) | (mb.pattern ? tm::kPattern : 0);
        if (useF) {
          mb.forward[0] = fv.x - predF.x, mb.forward[1] = fv.y - predF.y;
          predF = fv;
        }
        if (useB) {
          mb.backward[0] = bv.x - predB.x, mb.backward[1] = bv.y - predB.y;
          predB = bv;
        }
      }
      // The quantiser comes only with a coded pattern: give a bare vector macroblock one.
      if (first) {
        mb.type |= tm::kQuant;
        mb.quantiser = q;
        if (!(mb.type & tm::kIntra) && !(mb.type & tm::kPattern)) {
          mb.type |= tm::kPattern;
          mb.pattern = 1;
          mb.blocks[5].coefficients = {{0, 1, false}};
        }
      }
      pic.macroBlocks.push_back(std::move(mb));
    }
  return pic;
}

// The sequence header our stream is decoded with: the picture size, flat matrices.
movie::SQmovHeader OurHeader()
{
  movie::SQmovHeader header;
  header.m_width = kWidth;
  header.m_height = kHeight;
  header.m_intraMatrix.fill(16);
  header.m_nonIntraMatrix.fill(16);
  return header;
}

const OurStream& Ours()
{
  static const OurStream stream = [] {
    OurStream s;
    tm::MovieDesc movie = tm::FlatMovie(kWidth, kHeight);
    movie.duration = kPictures * 1000 / kFps;
    const movie::SQmovHeader header = OurHeader();
    movie::CPictureDecoder decoder;
    decoder.Reset(&header);
    std::array<movie::CFrame, 4> pool;
    double psnr = 0;
    for (int t : CodedOrder()) {
      const char type = TypeOf(t);
      const int back = type == 'B' ? t % kAnchor : (type == 'P' ? kAnchor : 0);
      const int ahead = type == 'B' ? kAnchor - t % kAnchor : 0;
      const uint32_t time = static_cast<uint32_t>(t * 1000 / kFps);
      const tm::Bytes bytes =
          tm::EncodePicture(EncodeOne(Sources()[t], type, back, ahead, decoder.Older(), decoder.Newer(), time));
      const auto kind =
          type == 'I' ? movie::PictureType::I : (type == 'P' ? movie::PictureType::P : movie::PictureType::B);
      movie::CFrame* frame = nullptr;
      for (auto& f : pool)
        if (!f.m_reference) frame = &f;
      frame->Setup(kWidth, kHeight);
      uint32_t decodedTime = 0;
      if (!decoder.Decode(kind, bytes, *frame, decodedTime)) {
        std::fprintf(stderr, "our stream: picture %d does not decode\n", t);
        std::exit(1);
      }
      psnr += Psnr(Sources()[t], *frame);
      if (type == 'I') movie.index.emplace_back(time, movie.chunks.size());
      movie.chunks.push_back({std::string(1, type) + "PIC", bytes});
      s.pictures.emplace_back(kind, bytes);
    }
    s.psnr = psnr / kPictures;
    s.file = tm::WriteMovie(movie);
    return s;
  }();
  return stream;
}

// --- the peer's stream ------------------------------------------------------------------

struct PeerStream {
  std::vector<std::vector<uint8_t>> packets;  // coded order
  std::vector<char> types;
};

char MpegPictureType(const std::vector<uint8_t>& p)
{
  for (size_t i = 0; i + 5 < p.size(); ++i)
    if (p[i] == 0 && p[i + 1] == 0 && p[i + 2] == 1 && p[i + 3] == 0) return "?IPB"[std::min((p[i + 5] >> 3) & 7, 3)];
  return '?';
}

int TypeIndex(char type) { return type == 'I' ? 0 : (type == 'P' ? 1 : 2); }

// Mean bytes of a picture of each type (I, P, B) in our stream.
std::array<double, 3> OurMeanBytes()
{
  std::array<double, 3> bytes{}, count{};
  for (const auto& [kind, data] : Ours().pictures) {
    bytes[static_cast<size_t>(kind)] += double(data.size());
    ++count[static_cast<size_t>(kind)];
  }
  for (size_t k = 0; k < 3; ++k) bytes[k] /= std::max(count[k], 1.0);
  return bytes;
}

// How the peer's encoder quantises each picture type (picture types fall as in ours: I
// every 15, P every 3, B between). I pictures: a quantiser and a flat intra matrix, whose
// product sets the step finely. P and B: a flat matrix of 8 and a quantiser per picture; a
// type's quantiser may lie between two whole ones, and then that share of its pictures
// takes the upper one, spread evenly over the stream, so its mean bytes move smoothly.
struct PeerQuantising {
  int intraQuantiser = kIntraQ, intraMatrix = 16;
  std::array<double, 2> quantiser{kPredQ, kBidirQ};  // P, B
};
constexpr int kInterMatrix = 8;

// The whole quantiser of the nth picture of a type quantised by `q`.
int PictureQuantiser(double q, int n)
{
  const double below = std::floor(q), share = q - below;
  const double spread = std::fmod((n + 0.5) * 0.6180339887, 1.0);
  return std::clamp(int(below) + (spread < share ? 1 : 0), 1, 31);
}

uint16_t* FlatMatrix(int value)
{
  auto* m = static_cast<uint16_t*>(av_malloc(64 * sizeof(uint16_t)));
  std::fill_n(m, 64, static_cast<uint16_t>(value));
  return m;
}

PeerStream EncodePeer(const PeerQuantising& q)
{
  PeerStream s;
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG1VIDEO);
  AVCodecContext* c = avcodec_alloc_context3(codec);
  c->width = kWidth;
  c->height = kHeight;
  c->time_base = {1, kFps};
  c->framerate = {kFps, 1};
  c->pix_fmt = AV_PIX_FMT_YUV420P;
  c->gop_size = kGop;
  c->max_b_frames = kAnchor - 1;
  c->thread_count = 1;
  c->flags |= AV_CODEC_FLAG_QSCALE;
  c->qmin = 1;
  c->qmax = 31;
  c->intra_matrix = FlatMatrix(q.intraMatrix);  // the context frees them
  c->inter_matrix = FlatMatrix(kInterMatrix);
  if (avcodec_open2(c, codec, nullptr) < 0) {
    std::fprintf(stderr, "mpeg1video encoder does not open\n");
    std::exit(1);
  }
  AVFrame* frame = av_frame_alloc();
  frame->width = kWidth;
  frame->height = kHeight;
  frame->format = AV_PIX_FMT_YUV420P;
  av_frame_get_buffer(frame, 0);
  AVPacket* packet = av_packet_alloc();
  auto drain = [&] {
    while (avcodec_receive_packet(c, packet) == 0) {
      s.packets.emplace_back(packet->data, packet->data + packet->size);
      s.types.push_back(MpegPictureType(s.packets.back()));
      av_packet_unref(packet);
    }
  };
  std::array<int, 3> seen{};
  for (int t = 0; t < kPictures; ++t) {
    av_frame_make_writable(frame);
    const Source& src = Sources()[t];
    const std::vector<uint8_t>* planes[3] = {&src.y, &src.cb, &src.cr};
    for (int p = 0; p < 3; ++p) {
      const int w = p ? kWidth / 2 : kWidth, h = p ? kHeight / 2 : kHeight;
      for (int j = 0; j < h; ++j) std::copy_n(planes[p]->data() + j * w, w, frame->data[p] + j * frame->linesize[p]);
    }
    frame->pts = t;
    const int type = t % kGop == 0 ? 0 : (t % kAnchor == 0 ? 1 : 2);
    const int n = seen[static_cast<size_t>(type)]++;
    frame->quality =
        (type == 0 ? q.intraQuantiser : PictureQuantiser(q.quantiser[static_cast<size_t>(type - 1)], n)) * FF_QP2LAMBDA;
    avcodec_send_frame(c, frame);
    drain();
  }
  avcodec_send_frame(c, nullptr);
  drain();
  av_packet_free(&packet);
  av_frame_free(&frame);
  avcodec_free_context(&c);
  return s;
}

std::array<double, 3> PeerMeanBytes(const PeerStream& s)
{
  std::array<double, 3> bytes{}, count{};
  for (size_t k = 0; k < s.packets.size(); ++k) {
    bytes[static_cast<size_t>(TypeIndex(s.types[k]))] += double(s.packets[k].size());
    ++count[static_cast<size_t>(TypeIndex(s.types[k]))];
  }
  for (size_t k = 0; k < 3; ++k) bytes[k] /= std::max(count[k], 1.0);
  return bytes;
}

// The largest of the three types' |peer bytes / our bytes - 1|.
double WorstMiss(const PeerStream& s)
{
  const auto ours = OurMeanBytes(), peer = PeerMeanBytes(s);
  double worst = 0;
  for (size_t k = 0; k < 3; ++k) worst = std::max(worst, std::abs(peer[k] / ours[k] - 1));
  return worst;
}

// The whole quantiser and intra matrix value whose product is nearest the wanted I step.
void SetIntraStep(PeerQuantising& q, double step)
{
  double best = 1e9;
  for (int m = 8; m <= 255; ++m)
    for (int qi = 1; qi <= 31; ++qi) {
      const double miss = std::abs(std::log(qi * m / step));
      if (miss < best) best = miss, q.intraQuantiser = qi, q.intraMatrix = m;
    }
}

// The peer at the same bytes per picture type as ours, within a few per cent: each type's
// step (I) or quantiser (P, B) is found by halving a range on a log scale (bytes fall as
// it grows), from one encoding of the whole stream to the next.
const PeerStream& Peer()
{
  static const PeerStream stream = [] {
    const auto ours = OurMeanBytes();
    // I: the step (quantiser x matrix); P and B: the quantiser over the matrix of 8.
    std::array<double, 3> low{8, 1, 1}, high{2000, 31, 31}, at{};
    PeerStream best;
    double bestMiss = 1e9;
    for (int round = 0; round < 16 && bestMiss > 0.04; ++round) {
      for (size_t k = 0; k < 3; ++k) at[k] = std::sqrt(low[k] * high[k]);
      PeerQuantising q;
      SetIntraStep(q, at[0]);
      q.quantiser = {at[1], at[2]};
      PeerStream s = EncodePeer(q);
      const auto peer = PeerMeanBytes(s);
      for (size_t k = 0; k < 3; ++k) (peer[k] > ours[k] ? low[k] : high[k]) = at[k];
      if (WorstMiss(s) < bestMiss) bestMiss = WorstMiss(s), best = std::move(s);
    }
    return best;
  }();
  return stream;
}

AVCodecContext* OpenPeerDecoder()
{
  const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_MPEG1VIDEO);
  AVCodecContext* c = avcodec_alloc_context3(codec);
  c->thread_count = 1;
  avcodec_open2(c, codec, nullptr);
  return c;
}

// The peer's packing into the layout the player's surface takes (what FrameToBgra writes):
// per pixel Y clamped to 16..235, then Cb and Cr clamped to 16..240 and 255, where the
// chroma planes lie at their own size in the top left (their last row and column repeated
// once more, twice), zero elsewhere. From libavcodec's 8-bit planes, sixteen pixels a step
// with SSE2, as a user of the library packing for this surface would write it.
struct PeerPlanes {
  const uint8_t* plane[3];
  int pitch[3];
};

inline __m128i PeerClamp(const uint8_t* p, int low, int high)
{
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  return _mm_min_epu8(_mm_max_epu8(v, _mm_set1_epi8(static_cast<char>(low))), _mm_set1_epi8(static_cast<char>(high)));
}

inline void PeerPut16(uint8_t* out, __m128i y, __m128i cb, __m128i cr)
{
  const __m128i ycLow = _mm_unpacklo_epi8(y, cb), ycHigh = _mm_unpackhi_epi8(y, cb);
  const __m128i raLow = _mm_unpacklo_epi8(cr, _mm_set1_epi8(-1)), raHigh = _mm_unpackhi_epi8(cr, _mm_set1_epi8(-1));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi16(ycLow, raLow));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), _mm_unpackhi_epi16(ycLow, raLow));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 32), _mm_unpacklo_epi16(ycHigh, raHigh));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 48), _mm_unpackhi_epi16(ycHigh, raHigh));
}

void PackPeer(const PeerPlanes& f, uint8_t* out)
{
  constexpr int cw = kWidth / 2, ch = kHeight / 2;
  static_assert(cw % 16 == 0);
  const auto clampTo = [](int v, int low, int high) { return static_cast<uint8_t>(std::clamp(v, low, high)); };
  for (int j = 0; j < kHeight; ++j) {
    const uint8_t* y = f.plane[0] + j * f.pitch[0];
    const int cj = j < ch ? j : (j < ch + 2 ? ch - 1 : -1);
    const uint8_t* cb = cj >= 0 ? f.plane[1] + cj * f.pitch[1] : nullptr;
    const uint8_t* cr = cj >= 0 ? f.plane[2] + cj * f.pitch[2] : nullptr;
    uint8_t* o = out + static_cast<size_t>(j) * kWidth * 4;
    int i = 0;
    if (cb) {
      for (; i < cw; i += 16, o += 64)
        PeerPut16(o, PeerClamp(y + i, 16, 235), PeerClamp(cb + i, 16, 240), PeerClamp(cr + i, 16, 240));
      for (; i < cw + 2; ++i, o += 4) {
        o[0] = clampTo(y[i], 16, 235);
        o[1] = clampTo(cb[cw - 1], 16, 240);
        o[2] = clampTo(cr[cw - 1], 16, 240);
        o[3] = 255;
      }
    }
    for (; i + 16 <= kWidth; i += 16, o += 64)
      PeerPut16(o, PeerClamp(y + i, 16, 235), _mm_setzero_si128(), _mm_setzero_si128());
    for (; i < kWidth; ++i, o += 4) {
      o[0] = clampTo(y[i], 16, 235);
      o[1] = o[2] = 0;
      o[3] = 255;
    }
  }
}

PeerPlanes PlanesOf(const AVFrame* f)
{
  return {{f->data[0], f->data[1], f->data[2]}, {f->linesize[0], f->linesize[1], f->linesize[2]}};
}

// Mean luma PSNR of the peer's decoded stream against the sources (output in display order).
double PeerPsnr()
{
  AVCodecContext* c = OpenPeerDecoder();
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  double sum = 0;
  int t = 0;
  auto take = [&] {
    while (avcodec_receive_frame(c, frame) == 0) {
      double e = 0;
      for (int j = 0; j < kHeight; ++j)
        for (int i = 0; i < kWidth; ++i) {
          const double d = Sources()[t].y[j * kWidth + i] - frame->data[0][j * frame->linesize[0] + i];
          e += d * d;
        }
      sum += 10 * std::log10(255.0 * 255.0 * kWidth * kHeight / std::max(e, 1e-9));
      ++t;
      av_frame_unref(frame);
    }
  };
  for (const auto& p : Peer().packets) {
    packet->data = const_cast<uint8_t*>(p.data());
    packet->size = static_cast<int>(p.size());
    avcodec_send_packet(c, packet);
    take();
  }
  avcodec_send_packet(c, nullptr);
  take();
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&c);
  return t ? sum / t : 0;
}

// --- benchmarks ----------------------------------------------------------------------------

// Each iteration decodes the whole stream and reports the mean time of one picture of the
// type asked for (argument 0 I, 1 P, 2 B).
void OurPicture(benchmark::State& state)
{
  const auto& stream = Ours();
  const movie::SQmovHeader header = OurHeader();
  movie::CPictureDecoder decoder;
  std::array<movie::CFrame, 4> pool;
  for (auto _ : state) {
    decoder.Reset(&header);
    double spent = 0;
    int count = 0;
    for (const auto& [kind, bytes] : stream.pictures) {
      const auto start = Clock::now();
      movie::CFrame* frame = nullptr;
      for (auto& f : pool)
        if (!f.m_reference) frame = &f;
      frame->Prepare(kWidth, kHeight);
      uint32_t time = 0;
      if (!decoder.Decode(kind, bytes, *frame, time)) state.SkipWithError("picture does not decode");
      benchmark::DoNotOptimize(frame->m_y.data());
      if (static_cast<int>(kind) == state.range(0)) {
        spent += std::chrono::duration<double>(Clock::now() - start).count();
        ++count;
      }
    }
    state.SetIterationTime(spent / count);
  }
}

void PeerPicture(benchmark::State& state)
{
  const auto& stream = Peer();
  AVCodecContext* c = OpenPeerDecoder();
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  for (auto _ : state) {
    double spent = 0;
    int count = 0;
    for (size_t k = 0; k < stream.packets.size(); ++k) {
      const auto start = Clock::now();
      packet->data = const_cast<uint8_t*>(stream.packets[k].data());
      packet->size = static_cast<int>(stream.packets[k].size());
      avcodec_send_packet(c, packet);
      while (avcodec_receive_frame(c, frame) == 0) av_frame_unref(frame);
      if (TypeIndex(stream.types[k]) == state.range(0)) {
        spent += std::chrono::duration<double>(Clock::now() - start).count();
        ++count;
      }
    }
    avcodec_send_packet(c, nullptr);
    while (avcodec_receive_frame(c, frame) == 0) av_frame_unref(frame);
    avcodec_flush_buffers(c);
    state.SetIterationTime(spent / std::max(count, 1));
  }
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&c);
}

// The player's path from the file: container, decode and packing of each frame into the
// surface's pixels, the file opened before the timing of each play. One iteration plays
// the whole stream; items are frames.
void OurPlayerPath(benchmark::State& state)
{
  const auto file = std::filesystem::temp_directory_path() / "brenvik_bench_movie.qmv";
  {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(Ours().file.data()), static_cast<std::streamsize>(Ours().file.size()));
  }
  std::vector<uint8_t> surface(static_cast<size_t>(kWidth) * kHeight * 4);
  std::array<movie::CFrame, 4> pool;
  int64_t frames = 0;
  for (auto _ : state) {
    // Opening reads the file's header and index: not part of playing it.
    state.PauseTiming();
    movie::CQmovDecoder decoder;
    if (!decoder.Open(file.string())) state.SkipWithError("movie does not open");
    state.ResumeTiming();
    for (auto& f : pool) f.m_reference = false;
    for (;;) {
      movie::CFrame* frame = nullptr;
      for (auto& f : pool)
        if (!f.m_reference) frame = &f;
      frame->Prepare(kWidth, kHeight);
      uint32_t time = 0;
      if (!decoder.DecodeNextPicture(*frame, time)) break;
      movie::FrameToBgra(*frame, surface.data(), kWidth * 4, kWidth, kHeight);
      benchmark::DoNotOptimize(surface.data());
      ++frames;
    }
  }
  std::filesystem::remove(file);
  state.SetItemsProcessed(frames);
  state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}

void PeerPlayerPath(benchmark::State& state)
{
  const auto& stream = Peer();
  AVCodecContext* c = OpenPeerDecoder();
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  std::vector<uint8_t> surface(static_cast<size_t>(kWidth) * kHeight * 4);
  int64_t frames = 0;
  auto take = [&] {
    while (avcodec_receive_frame(c, frame) == 0) {
      PackPeer(PlanesOf(frame), surface.data());
      benchmark::DoNotOptimize(surface.data());
      av_frame_unref(frame);
      ++frames;
    }
  };
  for (auto _ : state) {
    for (const auto& p : stream.packets) {
      packet->data = const_cast<uint8_t*>(p.data());
      packet->size = static_cast<int>(p.size());
      avcodec_send_packet(c, packet);
      take();
    }
    avcodec_send_packet(c, nullptr);
    take();
    avcodec_flush_buffers(c);
  }
  state.SetItemsProcessed(frames);
  state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&c);
}

BENCHMARK(OurPicture)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Iterations(3)

    ->Unit(benchmark::kMillisecond);
BENCHMARK(PeerPicture)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Iterations(3)

    ->Unit(benchmark::kMillisecond);
BENCHMARK(OurPlayerPath)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(PeerPlayerPath)->Iterations(3)->Unit(benchmark::kMillisecond);

void PrintStreams()
{
  std::array<size_t, 3> ours{}, peer{}, oursN{}, peerN{};
  for (const auto& [kind, bytes] : Ours().pictures) {
    ours[static_cast<int>(kind)] += bytes.size();
    ++oursN[static_cast<int>(kind)];
  }
  for (size_t k = 0; k < Peer().packets.size(); ++k) {
    peer[TypeIndex(Peer().types[k])] += Peer().packets[k].size();
    ++peerN[TypeIndex(Peer().types[k])];
  }
  auto rate = [](size_t bytes) { return bytes * 8.0 * kFps / kPictures / 1e6; };
  size_t oursAll = 0, peerAll = 0;
  for (int k = 0; k < 3; ++k) oursAll += ours[k], peerAll += peer[k];
  std::printf("streams: %d pictures of %dx%d at %d fps\n", kPictures, kWidth, kHeight, kFps);
  std::printf("  ours  %.2f Mbit/s, mean bytes I %zu P %zu B %zu, luma PSNR %.1f dB\n", rate(oursAll),
              ours[0] / std::max<size_t>(oursN[0], 1), ours[1] / std::max<size_t>(oursN[1], 1),
              ours[2] / std::max<size_t>(oursN[2], 1), Ours().psnr);
  std::printf("  peer  %.2f Mbit/s, mean bytes I %zu P %zu B %zu, luma PSNR %.1f dB (pictures I %zu P %zu B %zu)\n",
              rate(peerAll), peer[0] / std::max<size_t>(peerN[0], 1), peer[1] / std::max<size_t>(peerN[1], 1),
              peer[2] / std::max<size_t>(peerN[2], 1), PeerPsnr(), peerN[0], peerN[1], peerN[2]);
  const auto ourMean = OurMeanBytes(), peerMean = PeerMeanBytes(Peer());
  std::printf("  peer / ours, mean bytes: I %.3f P %.3f B %.3f (each within 10 %%: %s)\n", peerMean[0] / ourMean[0],
              peerMean[1] / ourMean[1], peerMean[2] / ourMean[2], WorstMiss(Peer()) <= 0.10 ? "yes" : "NO");
}

// The peer's packing gives FrameToBgra's bytes for the same decoded picture (our last one,
// its samples as bytes), both streams decode to every picture, and each is near its
// sources (luma PSNR).
void CheckOutputs()
{
  const movie::SQmovHeader header = OurHeader();
  movie::CPictureDecoder decoder;
  decoder.Reset(&header);
  std::array<movie::CFrame, 4> pool;
  movie::CFrame* last = nullptr;
  int decoded = 0;
  for (const auto& [kind, bytes] : Ours().pictures) {
    movie::CFrame* frame = nullptr;
    for (auto& f : pool)
      if (!f.m_reference && &f != last) frame = &f;
    frame->Prepare(kWidth, kHeight);
    uint32_t time = 0;
    bench::Require(decoder.Decode(kind, bytes, *frame, time), "our picture does not decode");
    last = frame;
    ++decoded;
  }
  bench::RequireSame(decoded, kPictures, "our pictures decoded");
  std::vector<uint8_t> planes[3];
  PeerPlanes view{};
  const std::vector<int16_t>* samples[3] = {&last->m_y, &last->m_cb, &last->m_cr};
  for (int p = 0; p < 3; ++p) {
    planes[p].resize(samples[p]->size());
    for (size_t k = 0; k < planes[p].size(); ++k)
      planes[p][k] = static_cast<uint8_t>(std::clamp<int>((*samples[p])[k], 0, 255));
    view.plane[p] = planes[p].data();
    view.pitch[p] = p ? last->m_width / 2 : last->m_width;
  }
  std::vector<uint8_t> ours(static_cast<size_t>(kWidth) * kHeight * 4), peer(ours.size());
  bench::Require(movie::FrameToBgra(*last, ours.data(), kWidth * 4, kWidth, kHeight), "our packing failed");
  PackPeer(view, peer.data());
  bench::RequireSame(bench::Hash(ours.data(), ours.size()), bench::Hash(peer.data(), peer.size()),
                     "the player's packing / the peer's packing of the same picture");
  bench::Require(Ours().psnr >= 30 && PeerPsnr() >= 30, "a stream decodes far from its sources");
  bench::Checked("both packings give the same bytes; both streams decode near their sources");
}

}  // namespace

int main(int argc, char** argv)
{
  bench::Initialize(&argc, argv, 5);
  av_log_set_level(AV_LOG_ERROR);  // the encoder warns of its fine matrices at every opening
  PrintStreams();
  CheckOutputs();
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nours / peer:\n");
  reporter.PrintMinMedianRatio("I picture", "OurPicture/0", "PeerPicture/0");
  reporter.PrintMinMedianRatio("P picture", "OurPicture/1", "PeerPicture/1");
  reporter.PrintMinMedianRatio("B picture", "OurPicture/2", "PeerPicture/2");
  reporter.PrintMinMedianRatio("player path (decode + packing)", "OurPlayerPath", "PeerPlayerPath");
  for (const char* name : {"OurPlayerPath", "PeerPlayerPath"}) {
    const auto it = reporter.times.find(name);
    if (it == reporter.times.end()) continue;
    // Seconds per iteration of kPictures frames.
    const double fps = kPictures / it->second;
    std::printf("  %-30s %.1f fps at 1280x720 on one core: 30 fps %s\n", name, fps,
                fps >= 30 ? "reached" : "NOT reached");
  }
  benchmark::Shutdown();
}
