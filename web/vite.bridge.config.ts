import { defineConfig } from "vite";

const pageFolder = decodeURIComponent(new URL(".", import.meta.url).pathname);

// The desktop program's bridge script (src/bridge/main.ts) as one classic
// script: WebKit runs it as a user script before the page loads, so it is a
// self-contained function with no imports and no exports.
export default defineConfig({
  publicDir: false,
  build: {
    target: "es2022",
    minify: false,
    reportCompressedSize: false,
    lib: {
      entry: `${pageFolder}src/bridge/main.ts`,
      formats: ["iife"],
      name: "vantorrBridge",
      fileName: () => "bridge.js",
    },
  },
});
