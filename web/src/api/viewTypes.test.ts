import { STARTING_HOST } from "@core/contract";
import ts from "typescript";
import { inMaintenance } from "../state/derived";
import { checkShape, variantsOf } from "../testing/shapeCheck";
import { readShape, type Shape } from "../testing/typeShape";
import { runVantorrSim, type SimCommand } from "../testing/vantorrSim";
import type { Server } from "./types";

// The page's WorldView, generated from the core's declarations into
// "@core/contract", held against the view JSON the core really writes:
// vantorr-sim's answers for worlds that between them show every variant the
// types declare. So this proves the generator, key for key in both
// directions. CTest's web_view_types runs this with VANTORR_SIM naming the
// program; a plain `vitest run` has no program and skips it.

const program: string | undefined = import.meta.env.VANTORR_SIM;

const TICK_OF_FOOTHOLD = 80; // the first campaign holds the web server by then
const TICK_OF_DATA_LOSS = 3_080; // and has finished, unanswered, by then

// By then the escalation run of seed 7 has had advisories and credential
// leaks, and its unanswered first campaign has been transferring for minutes.
const TICKS_OF_ESCALATION_THREATS = 1_500;

const view = { cmd: "view" };
const escalationRun = (pace: string): SimCommand => ({ cmd: "new", ruleset: "escalation", pace, seed: 7 });
const act = (action: Record<string, string>): SimCommand => ({ cmd: "act", action });
const ticks = (n: number): SimCommand => ({ cmd: "tick", n });

function worldViewShape(): Shape {
  const fileName: string = import.meta.env.VANTORR_CONTRACT;
  const text = ts.sys.readFile(fileName);
  if (text === undefined) throw new Error(`cannot read ${fileName}`);
  return readShape(fileName, text, "WorldView");
}

/** The view the scenario's last command answers ("view", or an accepted "act"). */
function finalView(simulator: string, commands: SimCommand[]): unknown {
  const final = commands.at(-1)?.cmd;
  if (final !== "view" && final !== "act") throw new Error("a scenario must end with a command that answers the view");
  return runVantorrSim(simulator, commands).at(-1);
}

/** What an earlier run found out: the attacker's address, a world to host. */
interface Facts {
  attacker: string;
  hostedWorld: unknown;
}

function factsFrom(simulator: string): Facts {
  const [, foothold, , world] = runVantorrSim(simulator, [
    ticks(TICK_OF_FOOTHOLD),
    view,
    ticks(TICK_OF_DATA_LOSS),
    { cmd: "world" },
  ]);
  const attacker = (foothold as { alerts: { source_ip: string }[] }).alerts[0]?.source_ip;
  if (!attacker) throw new Error("no alert names the attacker's address by the foothold's tick");
  const hostedWorld = world as { identity: Record<string, unknown> };
  return { attacker, hostedWorld: { ...hostedWorld, identity: { ...hostedWorld.identity, mode: "Hosted" } } };
}

const contain = (facts: Facts): SimCommand[] => [
  ticks(TICK_OF_FOOTHOLD),
  act({ type: "block_source", source_ip: facts.attacker }),
  act({ type: "rotate_credentials" }),
  act({ type: "isolate", host: STARTING_HOST }),
];

const maintenance = (facts: Facts): SimCommand[] => [
  act({ type: "buy", kind: "web" }),
  ...contain(facts),
  act({ type: "restore", host: STARTING_HOST }),
  act({ type: "patch", host: "WEB-02" }),
  act({ type: "disable_user" }),
  act({ type: "segment" }),
];

// Each row: what its world shows, and the commands that make it.
const SCENARIOS: [name: string, commands: (facts: Facts) => SimCommand[]][] = [
  ["the starting world", () => [view]],
  ["a campaign holding a foothold, its alerts open", () => [ticks(TICK_OF_FOOTHOLD), view]],
  ["a campaign contained: a report with both times, a firewall rule", (facts) => [...contain(facts), view]],
  [
    "a second server bought; servers in maintenance (a restore, a patch); the user disabled; the network segmented",
    (facts) => [...maintenance(facts), view],
  ],
  ["the restore and the patch done", (facts) => [...maintenance(facts), ticks(60), view]],
  [
    "a source blocked before its campaign: a firewall refusal, a report with no time to detect",
    (facts) => [act({ type: "block_source", source_ip: facts.attacker }), ticks(TICK_OF_FOOTHOLD), view],
  ],
  ["a campaign run to its end: a report that was never contained", () => [ticks(TICK_OF_DATA_LOSS), view]],
  ["paused", () => [act({ type: "pause" })]],
  ["a hosted world", (facts) => [{ cmd: "load", world: facts.hostedWorld }, ticks(5), view]],
  ["an escalation run at the calm pace, before its first threat", () => [escalationRun("calm"), ticks(60), view]],
  [
    "an escalation run with its only web server isolated: a database that earns nothing, with the reason",
    () => [
      escalationRun("standard"),
      act({ type: "buy", kind: "database" }),
      act({ type: "deploy", host: "DB-01" }),
      ticks(70),
      act({ type: "isolate", host: STARTING_HOST }),
      view,
    ],
  ],
  [
    "an escalation run left alone: advisories, leaks and a breach that keeps costing",
    () => [escalationRun("standard"), ticks(TICKS_OF_ESCALATION_THREATS), view],
  ],
];

describe.skipIf(!program)("WorldView against vantorr-sim (runs when VANTORR_SIM names the program)", { timeout: 60_000 }, () => {
  const simulator = program ?? "";
  let shape: Shape;
  let facts: Facts;
  const samples = new Map<string, unknown>();
  // Generous: the compiler and the program share a busy machine in CI.
  beforeAll(() => {
    shape = worldViewShape();
    facts = factsFrom(simulator);
  }, 60_000);

  it.each(SCENARIOS)("%s: every key the page reads, with its type", (name, commands) => {
    const sample = finalView(simulator, commands(facts));
    samples.set(name, sample);
    expect(checkShape(shape, sample, "view").mismatches).toEqual([]);
    // The page reads "in maintenance" from the job's name (derived.ts): the
    // core must name a job exactly while its clock says one runs.
    const { tick, servers } = sample as { tick: number; servers: Server[] };
    for (const server of servers) {
      expect({ id: server.id, inMaintenance: inMaintenance(server) }).toEqual({
        id: server.id,
        inMaintenance: server.maintenance_until > tick,
      });
    }
  });

  // Without this, a scenario that stopped showing (say) a report would let
  // that report's fields drift unseen.
  it("the samples show every variant the types declare", () => {
    expect(samples.size).toBe(SCENARIOS.length);
    const met = new Set([...samples.values()].flatMap((sample) => [...checkShape(shape, sample, "view").variants]));
    const unmet = [...variantsOf(shape, "view")].filter((variant) => !met.has(variant));
    expect(unmet).toEqual([]);
  });
});
