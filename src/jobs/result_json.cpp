/*
 * Builds the JSON of a job's result and of a program. resultJson writes a fixed set of fields and
 * adds the others only where they hold something, so a reader has to test for those keys.
 * programJson writes the same keys for every program, with null for missing settings.
 */
#include "jobs/result_json.h"

#include "jobs/names_json.h"

#include <algorithm>

#include "model/program_fingerprint.h"
#include "model/program_ranges.h"
#include "model/settings_words.h"

namespace quintava::jobs {

nlohmann::json resultJson(const JobResult& r) {
  // "attempts" is the number the job was allowed, not the number made; "attempt" is the one this
  // result is of.
  nlohmann::json j{{"port", r.port.name},
                   {"device", r.port.device},
                   {"command", actionName(r.action)},
                   {"outcome", outcomeWord(r.outcome)},
                   {"message", r.message},
                   {"seconds", r.seconds},
                   {"attempt", r.attempt},
                   {"attempts", r.attemptsAllowed}};
  if (!r.mismatches.empty()) j["mismatches"] = mismatchesJson(r.mismatches);
  if (!r.port.byId.empty()) j["by_id"] = r.port.byId;
  if (!r.port.byPath.empty()) j["by_path"] = r.port.byPath;
  if (!r.fingerprint.empty()) j["fingerprint"] = r.fingerprint;
  if (!r.backupFile.empty()) j["backup"] = r.backupFile;
  // Tests whether the list was worked out, not whether it has entries: an empty array says that no
  // step changed, a missing key that nothing is known of it.
  if (r.changedSteps) j["changed_steps"] = *r.changedSteps;
  if (r.openFailure) j["hint"] = r.openFailure->hint;
  return j;
}

nlohmann::json mismatchesJson(const std::vector<Mismatch>& mismatches) {
  nlohmann::json list = nlohmann::json::array();
  for (const Mismatch& m : mismatches)
    list.push_back({{"step", m.step},
                    {"sent", {{"outputs", m.sentOutputs}, {"delay", m.sentDelay}}},
                    {"held", {{"outputs", m.heldOutputs}, {"delay", m.heldDelay}}}});
  return list;
}

nlohmann::json programJson(const StepProgram& program, const std::optional<DeviceSettings>& s,
                           const OutputNames& names) {
  // The program's steps, and the slots after its end, which a program file holds too.
  nlohmann::json steps = nlohmann::json::array(), unused = nlohmann::json::array();
  // The clamp keeps the split within the slots when the stored length is out of range, while
  // "length" below still shows the stored value. With a length of 3, slots 0 to 2 go to steps as 1
  // to 3, and the rest go to unused, numbered on from 4.
  const int length = std::clamp<int>(program.programLength, 0, kMaxSteps);
  for (int i = 0; i < kMaxSteps; ++i)
    (i < length ? steps : unused)
        .push_back({{"step", i + 1}, {"outputs", program.stepOutputs[i]}, {"delay", program.stepDelays[i]}});
  nlohmann::json settings = nullptr;  // null: the settings file is not right
  if (s)
    for (const SettingWords& w : settingWords()) settings[w.option] = settingWord(*s, w);
  // Values out of range are listed beside the program and do not stop it from being shown; the
  // array is empty when there are none.
  nlohmann::json problems = nlohmann::json::array();
  for (const RangeProblem& p : rangeProblems(program)) problems.push_back(rangeProblemText(p));
  return {{"fingerprint", fingerprintText(programFingerprint(program))},
          {"length", program.programLength},
          {"names", namesJson(names)},
          {"problems", problems},
          {"settings", settings},
          {"steps", steps},
          {"unused", unused}};
}

}  // namespace quintava::jobs
