// The card flip and the explosion through the transition engine: the frames they draw,
// the 3D records they hand the device, the pieces of the explosion, and their failures.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine3d/transitions/card_flip.h"
#include "engine3d/transitions/poly_explosion.h"
#include "engine3d/transitions/registration.h"
#include "graphics/viewtrans/flat_effects.h"
#include "graphics/viewtrans/transition.h"
#include "recording_device.h"

namespace {

using engine3d::transitions::CTransitionPolyExplosion;
using engine3d::transitions::CTransitionRotate;
using engine3d::transitions::ModelVertex;
using transitions_test::CRecordingDevice;

// The sides differ, so a swapped width and height would show in the viewport and background
// checks.
constexpr int kWidth = 96, kHeight = 64;
constexpr int kSourceId = 1, kDestinationId = 2;  // the order Prepare makes them in

// The view-space point's normalised device coordinates under `p`.
math3d::S3D ToNdc(const math3d::SMatrix& p, float x, float y, float z)
{
  // Depth is divided by the view-space z and so is not linear: with planes 10 and 100, z = 55
  // gives (55 * 100/90 - 1000/90) / 55, about 0.909.
  math3d::S3D out;
  math3d::TransformCoord({x, y, z}, p, out);
  return out;
}

void ExpectIdentity(const math3d::SMatrix& m, const char* what)
{
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(m.m[r][c], r == c ? 1.0f : 0.0f) << what << " " << r << c;
}

void ExpectSameMatrix(const math3d::SMatrix& a, const math3d::SMatrix& b)
{
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(a.m[r][c], b.m[r][c]) << r << c;
}

// Gives each test a prepared transition on its own recording device. A test then calls Start,
// draws frames with DrawAt and calls End before it starts the next effect.
class TransitionFramesTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    // Start finds an effect by its type number, so the 3D effects have to be registered before any
    // test body runs.
    engine3d::transitions::RegisterTransitions();
    ASSERT_TRUE(m_transition->Prepare(&m_device, kWidth, kHeight, 0));
    // The tests tell the pictures apart by ids 1 and 2, which holds only if Prepare makes exactly
    // two textures.
    ASSERT_EQ(m_device.texturesMade, 2);
  }
  void TearDown() override
  {
    // m_device is still alive here, which matters because a buffer's destructor writes to the
    // device's release counter.
    m_transition->Release();
    // The registered makers are not part of the fixture and would outlast it, so the five types
    // are cleared again.
    for (int type : {25, 26, 28, 29, 34}) viewtrans::RegisterTransitionType(type, nullptr);
  }

  // One frame of the started effect; the log holds only what the frame did.
  bool DrawAt(float progress)
  {
    // Start and earlier frames also leave lines and requests behind, and the tests compare the
    // whole log with one frame.
    m_device.log.clear();
    m_device.requests.clear();
    m_transition->SetProgress(progress);
    return m_transition->Draw(&m_device);
  }
  // Searches from the newest buffer back, since several of the same stride can pile up over
  // repeated starts. It reads through the pointers, and released buffers stay in the list, so call
  // it only while the started effect holds a buffer of that stride.
  CRecordingDevice::Buffer* LastBuffer(int stride) const
  {
    for (auto it = m_device.buffers.rbegin(); it != m_device.buffers.rend(); ++it)
      if ((*it)->stride == stride) return *it;
    return nullptr;
  }
  CRecordingDevice m_device;
  viewtrans::CTransition* m_transition = new viewtrans::CTransition();
};

TEST(TransitionProjection, HasTheFixedEntries)
{
  // The depth entries are far / (far - near) and -near * far / (far - near): planes 10 and 100
  // give 100/90 and -1000/90, planes 1 and 1000 give 1000/999 and -1000/999.
  const struct {
    float nearZ, farZ, m22, m32;
  } cases[] = {{10, 100, 100.0f / 90.0f, -1000.0f / 90.0f}, {1, 1000, 1.001001f, -1.001001f}};
  for (const auto& c : cases) {
    const math3d::SMatrix p = engine3d::transitions::TransitionProjection(c.nearZ, c.farZ);
    for (int r = 0; r < 4; ++r) {
      for (int k = 0; k < 4; ++k) {
        float expected = 0;
        if (r == 0 && k == 0) expected = 1;
        if (r == 1 && k == 1) expected = 2.4142137f;
        if (r == 2 && k == 2) expected = c.m22;
        // This entry copies the view-space z into w, which is what makes the later division a
        // perspective one.
        if (r == 2 && k == 3) expected = 1;
        if (r == 3 && k == 2) expected = c.m32;
        EXPECT_FLOAT_EQ(p.m[r][k], expected) << c.farZ << " " << r << k;
      }
    }
    // The planes land on depth 0 and 1.
    EXPECT_NEAR(ToNdc(p, 0, 0, c.nearZ).z, 0.0f, 1e-6f);
    EXPECT_NEAR(ToNdc(p, 0, 0, c.farZ).z, 1.0f, 1e-6f);
  }
}

// Each flip type at chosen progress values: the turn, which picture, the draw sequence,
// the records, and where the card's corners are.
TEST_F(TransitionFramesTest, CardFlipFrames)
{
  // The card turns 180 degrees over the whole effect. For type 25, 0.25 gives 45, and from 0.5 on
  // 180 is taken off, so 0.75 gives 135 - 180 = -45 and the new picture ends flat at 0 instead of
  // mirrored. Type 29 follows the same rule, while 26 and 28 turn the other way. At exactly 0.5
  // both 25 and 26 give -90 and already use the new picture.
  const struct {
    int type;
    float progress;
    float angle;
    bool newPicture;
  } cases[] = {
      {25, 0.0f, 0.0f, false},    {25, 0.25f, 45.0f, false},  {25, 0.5f, -90.0f, true}, {25, 0.75f, -45.0f, true},
      {25, 1.0f, 0.0f, true},     {26, 0.25f, -45.0f, false}, {26, 0.75f, 45.0f, true}, {26, 0.5f, -90.0f, true},
      {28, 0.25f, -45.0f, false}, {28, 1.0f, 0.0f, true},     {29, 0.4f, 72.0f, false}, {29, 0.6f, -72.0f, true},
  };
  const math3d::SMatrix projection = engine3d::transitions::TransitionProjection(10, 100);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " at " << c.progress);
    // Types 28 and 29 turn about the horizontal axis, 25 and 26 about the vertical one.
    const bool axisX = c.type == 28 || c.type == 29;
    ASSERT_TRUE(m_transition->Start(c.type));
    const auto* flip = dynamic_cast<const CTransitionRotate*>(m_transition->GetEffect());
    ASSERT_TRUE(flip);
    EXPECT_FLOAT_EQ(flip->AngleAt(c.progress), c.angle);
    ASSERT_TRUE(DrawAt(c.progress));

    // The texture made first carries the new picture and the second the old one. The numbers after
    // the id are stage 0, filter 1, reserved 0 and clamp 1.
    const std::string bind = "bind " + std::to_string(c.newPicture ? kSourceId : kDestinationId) + " 0 1 0 1";
    // The order matters as much as the calls: shader, texture and states must be in place before
    // the strip, and the shader is reset last. The strip would read "unbound strip 4" if the
    // card's buffer were not bound.
    const std::vector<std::string> expected{"clear FF000000 1.0", "clear 00000000 1.0", "3d shader", bind,
                                            "depth off",          "depth write off",    "blend 0",   "strip 4",
                                            "reset shader"};
    EXPECT_EQ(m_device.log, expected);

    ASSERT_EQ(m_device.requests.size(), 1u);
    const auto& r = m_device.requests[0];
    EXPECT_FALSE(r.lighting);
    EXPECT_TRUE(r.textureSampler);
    EXPECT_EQ(r.nearZ, 10.0f);
    EXPECT_EQ(r.farZ, 100.0f);
    ExpectSameMatrix(r.projection, projection);
    ExpectIdentity(r.view, "view");
    ExpectIdentity(r.world, "world");
    EXPECT_EQ(r.viewportWidth, kWidth);
    EXPECT_EQ(r.viewportHeight, kHeight);
    EXPECT_EQ(r.kind, 20);
    EXPECT_TRUE(r.texturing);
    EXPECT_FALSE(r.lit);
    EXPECT_FALSE(r.fog);

    // The buffer has to be read before End below, which releases it.
    CRecordingDevice::Buffer* buffer = LastBuffer(88);
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->elements, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(buffer->flags, 1);
    const std::vector<ModelVertex> v = buffer->As<ModelVertex>();
    ASSERT_EQ(v.size(), 4u);
    const float a = c.angle * 0.017453292f;
    // The middle plane lies at (10 + 100) / 2 = 55. A corner there fills the view when x / 55 = 1
    // and y * 2.4142137 / 55 = 1, so the half sides are 55 and about 22.78, whatever the picture's
    // size.
    const float halfX = 55.0f, halfY = 55.0f / 2.4142137f;  // the card's half sides on the middle plane
    // Bit 0 of the index picks left or right and bit 1 top or bottom, so the strip runs top left,
    // top right, bottom left, bottom right.
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(v[i].u, float(i & 1));
      EXPECT_EQ(v[i].v, float(i >> 1));
      EXPECT_EQ(v[i].color, 0xFFFFFFFFu);
      EXPECT_EQ(v[i].secondColor, 0xFFFFFFFFu);
      EXPECT_EQ(v[i].normal[0] + v[i].normal[1] + v[i].normal[2] + v[i].blendWeights[0], 0.0f);
      const float sx = (i & 1) ? 1.0f : -1.0f, sy = (i >> 1) ? -1.0f : 1.0f;
      // The turn keeps the axis' coordinate, shortens the other by cos a and moves it in
      // depth by sin a, the two sides in opposite directions about the middle plane.
      if (axisX) {
        EXPECT_NEAR(v[i].x, sx * halfX, 1e-3f);
        EXPECT_NEAR(v[i].y, sy * halfY * std::cos(a), 1e-3f);
        EXPECT_NEAR(std::fabs(v[i].z - 55.0f), halfY * std::fabs(std::sin(a)), 1e-3f);
      } else {
        EXPECT_NEAR(v[i].x, sx * halfX * std::cos(a), 1e-3f);
        EXPECT_NEAR(v[i].y, sy * halfY, 1e-3f);
        // At 45 degrees the sides stand at x = ±38.9 and at depths of about 16.1 and 93.9. Only
        // the distance from the middle plane is checked here, not which side comes nearer.
        EXPECT_NEAR(std::fabs(v[i].z - 55.0f), halfX * std::fabs(std::sin(a)), 1e-3f);
      }
    }
    // Corners 0 and 3 are diagonal, so they lie on opposite sides of either axis and their depths
    // must average 55.
    EXPECT_NEAR(v[0].z + v[3].z, 110.0f, 1e-3f);
    const math3d::S3D first = ToNdc(projection, v[0].x, v[0].y, v[0].z);
    const math3d::S3D last = ToNdc(projection, v[3].x, v[3].y, v[3].z);
    // Comparing floats exactly is fine here, because the angle is a literal from the table and not
    // a computed value.
    if (c.angle == 0.0f) {
      // Flat: the card covers the view exactly.
      EXPECT_NEAR(first.x, -1.0f, 1e-5f);
      EXPECT_NEAR(first.y, 1.0f, 1e-5f);
      EXPECT_NEAR(last.x, 1.0f, 1e-5f);
      EXPECT_NEAR(last.y, -1.0f, 1e-5f);
    } else if (std::fabs(c.angle) == 90.0f) {
      // Edge-on: every corner lies in the plane through the eye and the axis, which
      // shows as a line and covers no pixel.
      for (const ModelVertex& k : v) EXPECT_NEAR(axisX ? k.y : k.x, 0.0f, 1e-4f);
    }
    EXPECT_TRUE(m_transition->End());
  }
  EXPECT_EQ(m_device.buffersReleased, int(m_device.buffers.size())) << "End releases the card's buffer";
}

TEST_F(TransitionFramesTest, ExplosionCutsThePictureIntoPieces)
{
  ASSERT_TRUE(m_transition->Start(34));
  const auto* boom = dynamic_cast<const CTransitionPolyExplosion*>(m_transition->GetEffect());
  ASSERT_TRUE(boom);
  // r is negative and o positive: the plane reaches from r to -r across and from o down to -o, at
  // view depth t.
  const float r = boom->GetPlaneX(), o = boom->GetPlaneY(), t = boom->GetPlaneDepth();
  // The plane's corner is the view's top-left corner at depth 0.999.
  const math3d::S3D corner = ToNdc(boom->GetProjection(), r, o, t);
  EXPECT_NEAR(corner.x, -1.0f, 1e-5f);
  EXPECT_NEAR(corner.y, 1.0f, 1e-5f);
  EXPECT_NEAR(corner.z, 0.999f, 1e-5f);
  // Follows from depth 0.999 with planes 1 and 1000: 1.001001 * (1 - 1 / 500.25) is about 0.999.
  EXPECT_NEAR(t, 500.25f, 0.05f);
  EXPECT_NEAR(r, -t, 1e-3f);
  EXPECT_NEAR(o, t / 2.4142137f, 1e-3f);

  const auto& pieces = boom->GetPieces();
  ASSERT_EQ(pieces.size(), 128u);
  double area = 0;
  for (const auto& piece : pieces) {
    const auto& c = piece.corners;
    // The cross product of two edges is twice the triangle's area, and its sign depends on the
    // winding. Taking the absolute value accepts both windings, while a result of zero would mean
    // a piece collapsed to a line.
    const double twice = double(c[1].relative.x - c[0].relative.x) * (c[2].relative.y - c[0].relative.y) -
                         double(c[2].relative.x - c[0].relative.x) * (c[1].relative.y - c[0].relative.y);
    EXPECT_GT(std::fabs(twice), 0.0);
    area += std::fabs(twice) / 2;
    float sumX = 0, sumY = 0;
    for (const auto& k : c) {
      EXPECT_EQ(k.relative.z, 0.0f);
      sumX += k.relative.x, sumY += k.relative.y;
      // Texture coordinates follow the position across the plane.
      const float x = piece.centroidX + k.relative.x, y = piece.centroidY + k.relative.y;
      // The left edge x = r gives 0, the middle x = 0 gives 0.5 and the right edge x = -r gives 1.
      // The vertical coordinate runs from 0 at the top, y = o, to 1 at y = -o.
      EXPECT_NEAR(k.u, (x - r) / (-2 * r), 1e-4f);
      EXPECT_NEAR(k.v, (o - y) / (2 * o), 1e-4f);
      EXPECT_TRUE(x >= r - 1e-2f && x <= -r + 1e-2f && y >= -o - 1e-2f && y <= o + 1e-2f);
    }
    EXPECT_NEAR(sumX, 0.0f, 1e-2f) << "corners about the centroid";
    EXPECT_NEAR(sumY, 0.0f, 1e-2f);
    // Even the slowest speed has to carry a piece past the viewer: 500.25 - 1000 = -499.75 at full
    // progress.
    EXPECT_TRUE(piece.depthSpeed <= -1000 && piece.depthSpeed >= -2999) << piece.depthSpeed;
    for (const float turn : {piece.turnX, piece.turnY}) {
      // Turns are whole multiples of 4 from -716 to 720, which floats hold exactly, so the
      // remainder can be compared with 0.
      EXPECT_TRUE(turn >= -716 && turn <= 720 && std::fmod(turn, 4.0f) == 0) << turn;
    }
  }
  // Both r and -o are negative, so the product is positive: about 1000.5 * 414.4. The sum may be
  // off by a thousandth, which leaves room for rounding in the corners but not for a missing piece
  // of ordinary size.
  EXPECT_NEAR(area, 4.0 * double(r) * double(-o), 1e-3 * 4.0 * double(-r) * double(o)) << "the pieces tile the plane";

  std::set<float> firstCut;
  // The values are copied out before End, because `pieces` refers into the first effect.
  for (const auto& piece : pieces) firstCut.insert(piece.centroidX);
  ASSERT_TRUE(m_transition->End());
  ASSERT_TRUE(m_transition->Start(34));
  const auto* again = dynamic_cast<const CTransitionPolyExplosion*>(m_transition->GetEffect());
  std::set<float> secondCut;
  for (const auto& piece : again->GetPieces()) secondCut.insert(piece.centroidX);
  EXPECT_NE(firstCut, secondCut) << "the shared sequence moved on";
}

TEST_F(TransitionFramesTest, ExplosionFrames)
{
  ASSERT_TRUE(m_transition->Start(34));
  const auto* boom = dynamic_cast<const CTransitionPolyExplosion*>(m_transition->GetEffect());
  ASSERT_TRUE(boom);
  // The background is made and filled in Start, so it can be read before any frame is drawn.
  CRecordingDevice::Buffer* background = LastBuffer(28);
  ASSERT_TRUE(background);
  EXPECT_EQ(background->elements, (std::vector<int>{0, 4, 6}));
  const auto quad = background->As<viewtrans::TransitionVertex>();
  ASSERT_EQ(quad.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    // Positions are in pixels, unlike the card's view-space corners: vertex 3 is at (96, 64) with
    // texture coordinates (1, 1).
    EXPECT_EQ(quad[i].x, float((i & 1) * kWidth));
    EXPECT_EQ(quad[i].y, float((i >> 1) * kHeight));
    EXPECT_EQ(quad[i].u, float(i & 1));
    EXPECT_EQ(quad[i].v, float(i >> 1));
  }
  const float t = boom->GetPlaneDepth();

  for (const float p : {0.0f, 0.5f, 1.0f}) {
    SCOPED_TRACE(p);
    ASSERT_TRUE(DrawAt(p));
    // The new picture goes down first as a flat quad. It leaves depth writing off, so the depth
    // buffer keeps the cleared 1.0 and the pieces, which start at 0.999, can draw over it. Depth
    // is then turned on so that the pieces hide one another correctly. Rasterizer state 0 applies
    // only to the list, and state 2 is set again after it.
    const std::vector<std::string> expected{"clear FF000000 1.0",
                                            "bind " + std::to_string(kSourceId) + " 0 0 0 1",
                                            "depth off",
                                            "depth write off",
                                            "2d opaque",
                                            "strip 4",
                                            "3d shader",
                                            "bind " + std::to_string(kDestinationId) + " 0 1 0 1",
                                            "depth on",
                                            "depth write on",
                                            "blend 0",
                                            "rasterizer 0",
                                            "list 0 128",
                                            "rasterizer 2",
                                            "reset shader"};
    EXPECT_EQ(m_device.log, expected);
    // The background uses the 2D shader, so the pieces account for the frame's single 3D request.
    ASSERT_EQ(m_device.requests.size(), 1u);
    EXPECT_EQ(m_device.requests[0].nearZ, 1.0f);
    EXPECT_EQ(m_device.requests[0].farZ, 1000.0f);
    EXPECT_FALSE(m_device.requests[0].lit);

    CRecordingDevice::Buffer* buffer = LastBuffer(88);
    ASSERT_TRUE(buffer);
    const std::vector<ModelVertex> v = buffer->As<ModelVertex>();
    // 128 pieces with three corners each; triangles in a list share no vertices.
    ASSERT_EQ(v.size(), 384u);
    // Distance grows with the square of progress, so the pieces start slowly: halfway through the
    // effect they have covered only a quarter of their way.
    const float c = p * p;
    const auto& pieces = boom->GetPieces();
    for (size_t k = 0; k < pieces.size(); ++k) {
      const auto& piece = pieces[k];
      // Only the depth of the centroid changes. At speed -1000 it goes from 500.25 to 250.25 at
      // progress 0.5 and to -499.75 at the end.
      const float cz = t + c * float(piece.depthSpeed);
      for (int i = 0; i < 3; ++i) {
        // Pieces are written in the order of GetPieces, so piece k owns vertices 3k to 3k + 2.
        const ModelVertex& out = v[3 * k + size_t(i)];
        const auto& corner = piece.corners[size_t(i)];
        EXPECT_EQ(out.u, corner.u);
        EXPECT_EQ(out.v, corner.v);
        const float dx = out.x - piece.centroidX, dy = out.y - piece.centroidY, dz = out.z - cz;
        // Turning about the centroid keeps every corner's distance to it.
        EXPECT_NEAR(std::sqrt(dx * dx + dy * dy + dz * dz), std::hypot(corner.relative.x, corner.relative.y), 1e-2f);
        if (p == 0.0f) {
          // In place: the old picture is whole.
          EXPECT_NEAR(out.x, piece.centroidX + corner.relative.x, 1e-3f);
          EXPECT_NEAR(out.y, piece.centroidY + corner.relative.y, 1e-3f);
          EXPECT_EQ(out.z, t);
        }
      }
      // By the end every piece has passed the near plane.
      if (p == 1.0f) {
        // Only the centroid is tested; a turned corner can lie nearer or farther than it.
        EXPECT_LT(cz, 1.0f);
      }
    }
  }
}

TEST_F(TransitionFramesTest, FailuresAreReported)
{
  // Where the last step falls shows how far a failed frame got. A flip that cannot lock its buffer
  // stops after the first clear, before the second. A refused 3D shader ends the frame with no
  // reset, but a failed binding after the shader was set still resets it. The explosion's first
  // binding comes before its 3D shader, so there is nothing to reset.
  const struct {
    int type;
    bool CRecordingDevice::*failure;
    bool starts;
    const char* lastStep;  // of the failed frame
  } cases[] = {
      {25, &CRecordingDevice::failBuffer, false, ""},
      {34, &CRecordingDevice::failBuffer, false, ""},
      {25, &CRecordingDevice::failCreate, false, ""},
      {34, &CRecordingDevice::failCreate, false, ""},
      {25, &CRecordingDevice::failLock, true, "clear FF000000 1.0"},
      {34, &CRecordingDevice::failLock, false, ""},  // the background is filled at the start
      {26, &CRecordingDevice::failShader, true, "3d shader"},
      {34, &CRecordingDevice::failShader, true, "3d shader"},
      {29, &CRecordingDevice::failBind, true, "reset shader"},
      {34, &CRecordingDevice::failBind, true, "bind 1 0 0 0 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " case " << (&c - cases));
    // One switch is on at a time, through both Start and the frame, and is turned off again below
    // so that the next case fails only for its own reason.
    m_device.*c.failure = true;
    EXPECT_EQ(m_transition->Start(c.type), c.starts);
    EXPECT_EQ(m_transition->IsStarted(), c.starts);
    if (c.starts) {
      EXPECT_FALSE(DrawAt(0.3f));
      // Fatal on purpose, since back() on an empty vector is undefined.
      ASSERT_FALSE(m_device.log.empty());
      EXPECT_EQ(m_device.log.back(), c.lastStep);
      // A failed frame does not end the effect: it still has to be ended, and that must succeed.
      EXPECT_TRUE(m_transition->End());
    }
    m_device.*c.failure = false;
  }
  // This includes buffers whose creation or lock failed during Start, where no End follows to
  // release them.
  EXPECT_EQ(m_device.buffersReleased, int(m_device.buffers.size())) << "no buffer is left behind";
}

TEST_F(TransitionFramesTest, RegisteredTypesMakeTheirEffects)
{
  const struct {
    int type;
    bool explosion;
  } cases[] = {{25, false}, {26, false}, {28, false}, {29, false}, {34, true}};
  for (const auto& c : cases) {
    ASSERT_TRUE(m_transition->Start(c.type)) << c.type;
    const viewtrans::CTransitionType* effect = m_transition->GetEffect();
    // Each effect is checked against both classes, so a type number wired to the wrong maker fails
    // either way.
    EXPECT_EQ(dynamic_cast<const CTransitionPolyExplosion*>(effect) != nullptr, c.explosion) << c.type;
    EXPECT_EQ(dynamic_cast<const CTransitionRotate*>(effect) != nullptr, !c.explosion) << c.type;
    ASSERT_TRUE(m_transition->End());
  }
  // Unregistered, the numbers fall back to the plain cross fade; numbers without an
  // effect take no maker.
  viewtrans::RegisterTransitionType(25, nullptr);
  ASSERT_TRUE(m_transition->Start(25));
  EXPECT_TRUE(dynamic_cast<const viewtrans::CTransitionCrossFade*>(m_transition->GetEffect()));
  ASSERT_TRUE(m_transition->End());
  // The maker is not null, so a refusal below must come from the type number alone.
  const auto maker = [] { return std::unique_ptr<viewtrans::CTransitionType>(); };
  for (const int type : {0, 53, 61, -1}) {
    EXPECT_FALSE(viewtrans::RegisterTransitionType(type, maker)) << type;
    EXPECT_FALSE(m_transition->Start(type)) << type;
  }
}

}  // namespace
