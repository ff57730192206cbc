// Where the harness finds the programs (the server under test and the
// scenario runner that prepares its worlds) and puts its artifacts. CTest
// passes all three; run by hand they default to the usual build folder.
import path from "node:path";
import { fileURLToPath } from "node:url";

const repositoryRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..", "..");

export const vantorrWeb = process.env.VANTORR_WEB ?? path.join(repositoryRoot, "build", "server", "vantorr-web");
export const vantorrSim = process.env.VANTORR_SIM ?? path.join(repositoryRoot, "build", "tools", "vantorr-sim");
export const artifactsDirectory =
  process.env.VANTORR_E2E_ARTIFACTS ?? path.join(repositoryRoot, "build", "artifacts", "e2e");
export const chromiumExecutable = "/usr/bin/chromium";
