#pragma once

// Item indices of the choice controls that several steps test by item.

namespace ferrovane {

// Beam types by their index in the beam type list.
enum Beam : int {
  kLaser = 0,
  kForceBeam = 1,
  kBlaster = 2,
  kNeutralParticleBeam = 3,
  kRainbowLaser = 4,
  kXRayLaser = 5,
  kGravitonBeam = 6,
  kPulsar = 7,
  kGraser = 8,
  kPlasmaGun = 9,
  kPlasmaFlamer = 10,
  kPlasmaLance = 11,
  kFreezeRay = 12,
  kHighOutputPulseLaser = 13,
  kElectrolaser = 14,
  kSonicScreamer = 15,
  kSonicStunner = 16,
  kNeuralDisruptor = 17,
  kMindDisruptor = 18,
  kDisintegrator = 19,
  kSingularityBeam = 20,
};

inline constexpr int kBeamTypeCount = 21;

enum Configuration : int { kBeamer, kPistol, kSMG, kStaff, kRifle, kCannon, kConfigurationCount };

// The items of both quality boxes, Accurate and Reliable.
enum Quality : int { kNormalQuality, kFine, kVeryFine, kCheap };

// The generators: the three charge generators first, then those that fire
// every turn.
enum Generator : int {
  kTenSecondCharge,
  kFiveSecondCharge,
  kThreeSecondCharge,
  kSingleShot,
  kSemiAuto,
  kLightAutomatic,
  kHeavyAutomatic,
  kGeneratorCount
};
inline constexpr int kLastChargeGenerator = kThreeSecondCharge;

enum MuzzleAttachment : int {
  kNoMuzzleAttachment,
  kCompensator,
  kFlashHider,
  kMuzzlePort,
  kZeroGCompensator
};

}  // namespace ferrovane
