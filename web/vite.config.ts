/// <reference types="vitest/config" />
import { defineConfig } from "vite";

// The desktop program embeds exactly three files (index.html, one module
// script, one style sheet) and serves them under a strict content-security
// policy, so the build must not emit anything else: no public folder, no
// split chunks, no separately emitted images or fonts.
export default defineConfig({
  publicDir: false,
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
  },
});
