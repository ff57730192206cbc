/// <reference types="vitest/config" />
import { defineConfig, loadEnv } from "vite";

const pageFolder = decodeURIComponent(new URL(".", import.meta.url).pathname);

// The page's contract with the core is generated into the build tree. The
// build and CTest name their build's copy in VANTORR_CONTRACT; a run by hand
// in this folder finds scripts/build's (tsconfig.json names the same file).
function contractModule(mode: string): string {
  const named = loadEnv(mode, pageFolder, "VANTORR_CONTRACT").VANTORR_CONTRACT;
  return named || `${pageFolder}../build/web/contract/contract.ts`;
}

// The desktop program embeds exactly three files (index.html, one module
// script, one style sheet) and serves them under a strict content-security
// policy, so the build must not emit anything else: no public folder, no
// split chunks, no separately emitted images or fonts.
export default defineConfig(({ mode }) => ({
  publicDir: false,
  resolve: {
    alias: { "@core/contract": contractModule(mode) },
  },
  esbuild: {
    jsx: "automatic",
    jsxImportSource: "preact",
  },
  build: {
    target: "es2022",
    assetsInlineLimit: Number.MAX_SAFE_INTEGER,
    modulePreload: { polyfill: false },
    reportCompressedSize: false,
    rollupOptions: {
      output: { inlineDynamicImports: true },
    },
  },
  test: {
    // Logic tests run in plain node; component tests ask for a DOM in their first line.
    environment: "node",
    globals: true,
    restoreMocks: true,
    include: ["src/**/*.test.{ts,tsx}"],
    // viewTypes.test.ts reads the contract's text to hold it against the core's JSON.
    env: { VANTORR_CONTRACT: contractModule(mode) },
  },
}));
