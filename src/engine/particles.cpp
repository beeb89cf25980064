/*
 * Simulates particles in fixed frame steps and draws them. ParticleSystem holds the types and a
 * list of its emitters, which others own; each emitter owns its particles. A step first advances
 * every emitter, collecting particle ends, and then runs the end callbacks, which are free to
 * change the emitters. The two classes unlink from each other on destruction, so either may go
 * first; an unlinked emitter has a null system_ and ignores requests to emit.
 */
#include "engine/particles.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"

namespace gp {

namespace {

constexpr double kFrameMs = 1000.0 / kFps;
constexpr double kDt = 1.0 / kFps;
constexpr double kEps = 1e-6;

double radians(double deg) { return deg * M_PI / 180.0; }

// Unit vector of a direction: 0 = up, clockwise.
Vec2 heading(double deg) { return {std::sin(radians(deg)), -std::cos(radians(deg))}; }

// The direction a vector points in, or `fallback` for a zero vector.
double directionOf(Vec2 v, double fallback) {
  // The inverse of heading: (1, 0) gives 90 and (0, -1) gives 0.
  if (v.x == 0 && v.y == 0) return fallback;
  return std::atan2(v.x, -v.y) * 180.0 / M_PI;
}

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

}  // namespace

double Particle::ageMs() const { return ageFrames * kFrameMs; }

// --- Emitter -------------------------------------------------------------------

Emitter::Emitter(ParticleSystem& system, std::string emitterName) : system_(&system) {
  name = std::move(emitterName);
}

Emitter::~Emitter() {
  if (system_) system_->forget(this);
}

bool Emitter::attach(const std::string& typeName, double rate, double durationMs, double delayMs) {
  if (!system_) return false;
  auto it = system_->types_.find(typeName);
  if (it == system_->types_.end()) {
    system_->engine_.reportError("unknown particle type \"" + typeName + "\" for emitter \"" + name + "\"");
    return false;
  }
  // The slot is shared, not copied, so redefining the type later also changes what this emitter
  // emits.
  attachments_.push_back({it->second, rate, durationMs, delayMs, 0});
  return true;
}

void Emitter::setStartSound(const std::string& file) {
  if (!system_) return;
  if (sound_) system_->engine_.releaseSound(sound_);
  sound_ = file.empty() ? 0 : system_->engine_.loadSound(file);
}

void Emitter::start() {
  if (!system_) return;
  active_ = true;
  restartCycle();
}

// Emits each attachment's rate as a plain count, ignoring delay and duration: a rate of 2.5 rounds
// to 3 particles. It also ends a running cycle.
void Emitter::burst() {
  if (!system_) return;
  active_ = false;
  cycleFrames_ = 0;
  if (sound_) system_->engine_.playSound(sound_);
  for (auto& a : attachments_) {
    const long n = a.rate > 0 ? std::lround(a.rate) : 0;
    for (long i = 0; i < n; ++i) emit(a.slot);
  }
}

// Particles already emitted live on, as advance still moves them.
void Emitter::stop() { active_ = false; }

void Emitter::restartCycle() {
  cycleFrames_ = 0;
  for (auto& a : attachments_) a.emitted = 0;
  if (sound_) system_->engine_.playSound(sound_);
  emitDue(0);
}

// At least one frame, so a looping emitter whose attachments all fire at once restarts once per
// frame.
double Emitter::cycleMs() const {
  double longest = kFrameMs;
  for (const auto& a : attachments_) longest = std::max(longest, a.delayMs + std::max(0.0, a.durationMs));
  return longest;
}

// Works out how many particles each attachment should have emitted by `t` and emits the shortfall,
// so rounding never builds up. A rate of 10 for 500 ms without delay gives a total of 5: one at 0
// ms, two by 100 ms and five by 400 ms. The epsilon keeps floating-point error from shifting a
// count at these boundaries.
void Emitter::emitDue(double t) {
  for (auto& a : attachments_) {
    int due = 0;
    if (a.rate <= 0 || t < a.delayMs - kEps) {
      due = 0;
    } else if (a.durationMs <= 0) {
      due = static_cast<int>(std::lround(a.rate));
    } else {
      const int total = static_cast<int>(std::ceil(a.rate * a.durationMs / 1000.0 - kEps));
      const int byNow = static_cast<int>(std::floor((t - a.delayMs) * a.rate / 1000.0 + kEps)) + 1;
      due = std::min(total, byNow);
    }
    while (a.emitted < due) {
      emit(a.slot);
      ++a.emitted;
    }
  }
}

void Emitter::emit(const std::shared_ptr<ParticleTypeSlot>& slot) {
  Random& rng = system_->engine_.random();
  const ParticleType& d = slot->def;
  // A zero variation draws no random number, so it leaves the sequence for later draws unchanged.
  auto vary = [&rng](double v) { return v != 0 ? rng.fraction() * v : 0.0; };

  Particle p;
  p.slot = slot;
  const double turn = d.takesEmitterRotation ? rotation : 0;
  p.position = {x, y};
  // Particles start on the circle itself, not throughout the disc.
  if (d.emissionRadius > 0) {
    const Vec2 u = heading(rng.fraction() * 360);
    p.position.x += u.x * d.emissionRadius;
    p.position.y += u.y * d.emissionRadius;
  }
  const double dir =
      d.direction + turn + (d.directionVariation != 0 ? (rng.fraction() - 0.5) * d.directionVariation : 0);
  const double speed = d.speed + vary(d.speedVariation);
  const Vec2 u = heading(dir);
  p.velocity = {u.x * speed, u.y * speed};
  p.alpha = clamp01(d.alpha + vary(d.alphaVariation));
  p.scale = std::max(0.0, d.scale + vary(d.scaleVariation));
  if (d.largestScale > 0) p.scale = std::min(p.scale, d.largestScale);
  if (d.alongPath) {
    p.rotation = directionOf(p.velocity, dir);
  } else if (d.facesEmitter) {
    // With no emission radius the particle sits on the emitter, the vector is zero and `turn` is
    // used instead.
    p.rotation = directionOf({x - p.position.x, y - p.position.y}, turn);
  } else {
    p.rotation = turn + vary(d.rotationVariation);
  }
  p.color = {d.color.r, d.color.g, d.color.b, 1};
  // The emitter's scale is fixed into the particle at birth, whereas its alpha is read at each
  // draw.
  p.sizeFactor = {xScale, yScale};
  particles_.push_back(std::move(p));
}

// Ages and moves the particles, closing gaps in place so that survivors keep their order, and then
// emits. New particles are therefore first moved on the next frame.
void Emitter::advance(const Bounds& vis, std::vector<PendingEnd>& ends) {
  const Affine toContent = parent_ ? parent_->worldTransform() : Affine{};
  const double unit = std::sqrt(std::abs(toContent.det()));
  size_t kept = 0;
  for (size_t i = 0; i < particles_.size(); ++i) {
    Particle& p = particles_[i];
    const ParticleType& d = p.slot->def;
    const double before = p.ageMs();
    ++p.ageFrames;
    const bool aged = p.ageMs() >= d.lifeMs - kEps;
    bool left = false;
    if (!aged) {
      // The speed law v(t) = v0 e^(k t) integrated exactly over the frame.
      const double k = d.speedChange;
      const double f = k != 0 ? std::exp(k * kDt) : 1;
      // As k nears zero, (f - 1) / k tends to kDt; the separate case avoids dividing zero by zero.
      const double travel = k != 0 ? (f - 1) / k : kDt;
      p.position.x += p.velocity.x * travel;
      p.position.y += p.velocity.y * travel;
      p.velocity.x *= f;
      p.velocity.y *= f;
      // Added after the move, so weight affects the position from the next frame on.
      p.velocity.y += d.weight * kParticleGravity * kDt;

      // Fade-in applies until the fade-out delay has passed; from then on only fade-out does.
      if (d.fadeOut > 0 && before >= d.fadeOutDelayMs - kEps)
        p.alpha = std::max(0.0, p.alpha - d.fadeOut * kDt);
      else if (d.fadeIn > 0)
        p.alpha = std::min(1.0, p.alpha + d.fadeIn * kDt);

      // A negative delay means the late growth rate is never used.
      const bool late = d.lateGrowthDelayMs >= 0 && before >= d.lateGrowthDelayMs - kEps;
      p.scale = std::max(0.0, p.scale + (late ? d.lateGrowth : d.growth) * kDt);
      if (d.largestScale > 0) p.scale = std::min(p.scale, d.largestScale);

      if (d.alongPath)
        p.rotation = directionOf(p.velocity, p.rotation);
      else
        p.rotation += d.spin * kDt;

      p.color.r = clamp01(p.color.r + d.colorChange.r * kDt);
      p.color.g = clamp01(p.color.g + d.colorChange.g * kDt);
      p.color.b = clamp01(p.color.b + d.colorChange.b * kDt);

      if (d.removeOutside) {
        const Vec2 c = toContent.apply(p.position);
        const bool centreOut = c.x < vis.left || c.x > vis.right || c.y < vis.top || c.y > vis.bottom;
        // Recorded just as the centre crosses the edge, then mapped back to the parent's space,
        // where positions are kept. Coming back inside clears the flag, so a later exit records a
        // new point.
        if (centreOut && !p.outside) {
          const Vec2 edge{std::clamp(c.x, vis.left, vis.right), std::clamp(c.y, vis.top, vis.bottom)};
          p.exitPoint = toContent.inverse().apply(edge);
        }
        p.outside = centreOut;
        // Half the diagonal covers the box at any rotation: a 30 by 40 box gives 25. The particle
        // goes once this whole circle is outside.
        const double r =
            0.5 * std::hypot(d.width * p.scale * p.sizeFactor.x, d.height * p.scale * p.sizeFactor.y) * unit;
        left = c.x + r < vis.left || c.x - r > vis.right || c.y + r < vis.top || c.y - r > vis.bottom;
      }
    }
    if (aged || left) {
      if (onEnd_) ends.push_back({WeakRef<Emitter>(this), {p.slot->name, p.outside ? p.exitPoint : p.position, left}});
      continue;
    }
    // Skipped while nothing has been removed, which avoids moving a particle onto itself.
    if (kept != i) particles_[kept] = std::move(p);
    ++kept;
  }
  particles_.resize(kept);

  if (active_) {
    ++cycleFrames_;
    const double t = cycleFrames_ * kFrameMs;
    emitDue(t);
    if (t >= cycleMs() - kEps) {
      // The restart emits the new cycle's first particles in the same frame that ends the old one.
      if (looping_)
        restartCycle();
      else
        active_ = false;
    }
  }
}

void Emitter::draw(DrawContext& ctx, const Affine& toScreen, double parentAlpha) const {
  if (!ctx.renderer) return;
  const double a = parentAlpha * alpha;
  for (const Particle& p : particles_) {
    const ParticleTypeSlot& slot = *p.slot;
    if (!slot.texture || p.alpha <= 0 || p.scale <= 0) continue;
    const ParticleType& d = slot.def;
    // Read right to left: centre the box on the origin, scale it, rotate it, then move it into
    // place.
    const Affine m = toScreen * Affine::translate(p.position.x, p.position.y) * Affine::rotate(p.rotation) *
                     Affine::scale(p.scale * p.sizeFactor.x, p.scale * p.sizeFactor.y) *
                     Affine::translate(-d.width / 2, -d.height / 2);
    drawBox(ctx, m, d.width, d.height, *slot.texture,
            {0, 0, double(slot.texture->width), double(slot.texture->height)},
            {p.color.r, p.color.g, p.color.b, p.alpha * a}, d.blend);
  }
}

void Emitter::dump(nlohmann::json& out) const {
  DisplayObject::dump(out);
  out["particles"] = particles_.size();
}

// --- ParticleSystem ------------------------------------------------------------

ParticleSystem::ParticleSystem(Engine& engine) : engine_(engine) {}

ParticleSystem::~ParticleSystem() { clear(); }

// Redefines an existing type in place, so attachments and live particles follow the new values and
// pointers returned earlier stay valid. The texture is loaded only here; changing the image name
// through the returned pointer does not reload it.
ParticleType* ParticleSystem::defineType(const std::string& typeName, const ParticleType& def) {
  auto& slot = types_[typeName];
  if (!slot) {
    slot = std::make_shared<ParticleTypeSlot>();
    slot->name = typeName;
  }
  slot->def = def;
  slot->texture = def.image.empty() ? nullptr : engine_.loadTexture(def.image);
  return &slot->def;
}

ParticleType* ParticleSystem::type(const std::string& typeName) {
  auto it = types_.find(typeName);
  return it == types_.end() ? nullptr : &it->second->def;
}

std::shared_ptr<const ParticleTypeSlot> ParticleSystem::typeSlot(const std::string& typeName) const {
  auto it = types_.find(typeName);
  return it == types_.end() ? nullptr : it->second;
}

// Live particles of the type finish normally, because each holds its own reference to the slot.
void ParticleSystem::removeType(const std::string& typeName) {
  auto it = types_.find(typeName);
  if (it == types_.end()) return;
  for (Emitter* e : liveEmitters())
    std::erase_if(e->attachments_, [&](const Emitter::Attachment& a) { return a.slot == it->second; });
  types_.erase(it);
}

std::unique_ptr<Emitter> ParticleSystem::newEmitter(const std::string& emitterName) {
  std::unique_ptr<Emitter> e(new Emitter(*this, emitterName));
  // The saved iterator lets forget and makeInert erase the entry without a search.
  e->entry_ = emitters_.insert(emitters_.end(), e.get());
  return e;
}

// When names repeat, the emitter created first wins.
Emitter* ParticleSystem::emitter(const std::string& emitterName) const {
  for (Emitter* e : emitters_)
    if (e->name == emitterName) return e;
  return nullptr;
}

void ParticleSystem::removeEmitter(Emitter* e) {
  if (!e || e->system_ != this) return;
  makeInert(*e);
}

void ParticleSystem::step() {
  const Letterbox& box = engine_.letterbox();
  // The content is centred, so the right and bottom edges mirror the left and top: a left of -10
  // puts the right edge at kContentW + 10.
  const Emitter::Bounds visible{box.left(), box.top(), kContentW - box.left(), kContentH - box.top()};
  std::vector<Emitter::PendingEnd> ends;
  // Advancing runs no outside code, so the list cannot change under it.
  for (Emitter* e : liveEmitters()) e->advance(visible, ends);
  // Callbacks may start, move, destroy emitters or clear everything.
  const uint64_t generation = generation_;
  for (auto& pending : ends) {
    // A callback that calls clear also cancels the ends still waiting.
    if (generation_ != generation) break;
    Emitter* e = pending.emitter.get();
    if (!e || e->system_ != this || !e->onEnd_) continue;
    auto fn = e->onEnd_;  // a copy: the emitter may go while it runs
    fn(pending.end);
  }
}

void ParticleSystem::clear() {
  ++generation_;
  // Walks a copy, since makeInert erases from emitters_.
  for (Emitter* e : liveEmitters()) makeInert(*e);
  types_.clear();
}

size_t ParticleSystem::emitterCount() const {
  return emitters_.size();
}

size_t ParticleSystem::particleCount() const {
  size_t n = 0;
  for (const Emitter* e : emitters_) n += e->particleCount();
  return n;
}

// Called by the emitter's destructor, so it just releases the sound and unlinks; the members free
// the rest.
void ParticleSystem::forget(Emitter* e) {
  if (e->sound_) engine_.releaseSound(e->sound_);
  e->sound_ = 0;
  emitters_.erase(e->entry_);
  e->system_ = nullptr;
}

// Permanent: with system_ null, start, burst and attach do nothing. The object itself remains its
// owner's to destroy.
void ParticleSystem::makeInert(Emitter& e) {
  e.active_ = false;
  e.particles_.clear();
  e.attachments_.clear();
  e.onEnd_ = nullptr;
  if (e.sound_) engine_.releaseSound(e.sound_);
  e.sound_ = 0;
  emitters_.erase(e.entry_);
  e.system_ = nullptr;
}

std::vector<Emitter*> ParticleSystem::liveEmitters() {
  return {emitters_.begin(), emitters_.end()};
}

}  // namespace gp
