# The report of scripts/bench: reads Google Benchmark's JSON output of every
# benchmark program (jq -s) and prints each row's figures against its goals
# (see scripts/bench for how a goal is matched to a figure).

def fields: ["name", "family_index", "per_family_instance_index", "run_name", "run_type", "repetitions",
             "repetition_index", "threads", "iterations", "real_time", "cpu_time", "time_unit", "label",
             "error_occurred", "error_message", "aggregate_name", "aggregate_unit", "big_o", "rms", "complexity"];
def words: split("_");
def units: ["ns", "us", "ms", "s"];
def seconds($unit): {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1}[$unit];
# Whether the words of `.` stand in order among `$in`.
def within($in):
  . as $want
  | (reduce $in[] as $w (0; if . < ($want | length) and $want[.] == $w then . + 1 else . end)) == ($want | length);
def shown: if (. | fabs) >= 100 then (. * 10 | round) / 10 else (. * 1000 | round) / 1000 end | tostring;

[.[] | .benchmarks[] | select(.run_type != "aggregate")]
| map(
    . as $row
    | [to_entries[] | select(.key as $k | (fields | index([$k])) == null) | select(.value | type == "number")]
      as $counters
    | [$counters[] | select(.key | words | index(["goal"]) != null)
       | {name: .key, value, key: (.key | words | map(select(. != "goal" and . != "min"))),
          floor: ((.key | words | index(["min"]) != null) or (.key | test("frames_per_s$")))}]
      as $goals
    | [$counters[] | select(.key | words | index(["goal"]) == null)] as $figures
    | [$figures[] | . as $f
       | ([$goals[] | select(.key | within($f.key | words))] | max_by(.key | length)) as $g
       | {name: $f.key, value: $f.value, goal: $g}]
      as $held
    | ([$goals[] | . as $g
        | select(.key | length == 1 and (units | index([$g.key[0]])) != null)
        | select([$held[] | select(.goal.name == $g.name)] | length == 0)
        | {name: ("time_" + .key[0]), value: ($row.real_time * seconds($row.time_unit) / seconds(.key[0])), goal: .}])
      as $timed
    | ($held + $timed) as $all
    | [$all[] | select(.goal != null) | . + {miss: (if .goal.floor then .value < .goal.value else .value > .goal.value end)}]
      as $checked
    | {
        name: $row.name,
        label: ($row.label // ""),
        error: (if $row.error_occurred then $row.error_message else null end),
        checked: $checked,
        others: [$all[] | select(.goal == null)],
        unread: [$goals[] | . as $g | select([$checked[] | select(.goal.name == $g.name)] | length == 0) | .name],
        misses: ([$checked[] | select(.miss)] | length)
      })
| (map(select(.error == null and .misses > 0))) as $missed
| (map(select(.error == null and .misses == 0 and (.checked | length) > 0))) as $met
| (map(select(.error != null or (.checked | length) == 0))) as $rest
| def row:
    "\(.name)\(if .label != "" then "  [" + .label + "]" else "" end)",
    (if .error != null then "    skipped: \(.error)" else empty end),
    (.checked[] | "    \(if .miss then "MISS" else "ok  " end) \(.name) \(.value | shown) \(if .goal.floor then "at least" else "at most" end) \(.goal.value | shown) (\(.goal.name))"),
    (.others[] | "         \(.name) \(.value | shown)"),
    (.unread[] | "    goal with no figure of the row to hold: \(.) (read it by hand)");
  "== \($missed | length) rows miss a goal", ($missed[] | row),
  "", "== \($met | length) rows meet every goal", ($met[] | row),
  "", "== \($rest | length) rows with no goal, or skipped", ($rest[] | row)
