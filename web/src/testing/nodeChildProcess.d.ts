// The page is typed without Node's declarations: it runs in a browser, and
// a Node name used by mistake in page code should fail to compile. The view
// types test starts vantorr-sim, and this is the one Node call it makes; only
// tsconfig.test.json, which types the tests, sees this declaration.
declare module "node:child_process" {
  export interface SpawnSyncOptions {
    input: string;
    encoding: "utf8";
    timeout: number;
    maxBuffer: number;
  }
  export interface SpawnSyncResult {
    status: number | null;
    signal: string | null;
    stdout: string;
    stderr: string;
    error?: Error;
  }
  export function spawnSync(command: string, args: readonly string[], options: SpawnSyncOptions): SpawnSyncResult;
}
