#pragma once

// Item indices of the choice controls that several steps test by item.

namespace ferrovane {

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
