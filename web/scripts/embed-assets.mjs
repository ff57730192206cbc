#!/usr/bin/env node
// Turns the built console page into a C++ source the program links: each
// file's bytes Brotli-compressed, with its path and content type, plus the
// SHA-256 of the module script for the content-security policy.
//
// usage: node embed-assets.mjs <built page directory> <output .cpp>
//          [--analytics-endpoint=<url or /path>] [--analytics-key=<project key>]

import { createHash } from "node:crypto";
import { readdirSync, readFileSync, writeFileSync } from "node:fs";
import { join, relative, sep } from "node:path";
import { brotliCompressSync, constants } from "node:zlib";

const CONTENT_TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
};

function fail(message) {
  console.error(`embed-assets: ${message}`);
  process.exit(1);
}

function listFiles(directory) {
  return readdirSync(directory, { withFileTypes: true }).flatMap((entry) => {
    const path = join(directory, entry.name);
    return entry.isDirectory() ? listFiles(path) : [path];
  });
}

// The program serves exactly these three files; anything else in the build
// (a public folder, a split chunk, an emitted font) would be unreachable
// under the page's content-security policy, so it is refused here.
function checkLayout(paths) {
  const scripts = paths.filter((path) => /^\/assets\/index-[\w-]+\.js$/.test(path));
  const sheets = paths.filter((path) => /^\/assets\/index-[\w-]+\.css$/.test(path));
  const expected = paths.includes("/index.html") && scripts.length === 1 && sheets.length === 1;
  if (!expected || paths.length !== 3) {
    fail(`expected index.html, one assets/index-*.js and one assets/index-*.css; found ${paths.join(", ")}`);
  }
  return scripts[0];
}

// The page reports usage only when the build sets both the key and the
// endpoint; half a setting is a mistake, caught here rather than shipped.
function analyticsSettings(options) {
  const endpoint = (options["analytics-endpoint"] ?? "").trim();
  const key = (options["analytics-key"] ?? "").trim();
  if (endpoint === "" && key === "") return { origin: "", key: "" };
  if (endpoint === "" || key === "") {
    fail("VANTORR_ANALYTICS_ENDPOINT and VANTORR_ANALYTICS_KEY go together: set both or neither");
  }
  if (!/^[A-Za-z0-9_-]{6}[0-9a-f]{48}$/.test(key)) {
    fail("the analytics key must be 54 characters: a 6-character prefix (letters, digits, - or _) and 48 lowercase hexadecimal digits");
  }
  return { origin: analyticsOrigin(endpoint), key };
}

// The origin the browser page's policy must also allow connections to: none
// for a path on the page's own origin ("/api/collect"), which 'self' covers.
function analyticsOrigin(endpoint) {
  if (endpoint.startsWith("/") && !endpoint.startsWith("//")) {
    if (endpoint.includes("\\")) fail(`the analytics endpoint path must not contain a backslash: ${endpoint}`);
    return "";
  }
  let url;
  try {
    url = new URL(endpoint);
  } catch {
    fail(`the analytics endpoint is neither an absolute address nor a path starting with /: ${endpoint}`);
  }
  if (url.protocol !== "http:" && url.protocol !== "https:") fail(`the analytics endpoint must use http or https: ${endpoint}`);
  if (url.username !== "" || url.password !== "") fail(`the analytics endpoint must not carry a user name or password: ${endpoint}`);
  return url.origin;
}

function cppString(text) {
  return JSON.stringify(text); // The texts here are plain ASCII, for which JSON and C++ quoting agree.
}

function cppBytes(bytes) {
  const lines = [];
  for (let start = 0; start < bytes.length; start += 20) {
    lines.push("    " + [...bytes.subarray(start, start + 20)].map((byte) => `${byte},`).join(""));
  }
  return lines.join("\n");
}

const USAGE =
  "usage: embed-assets.mjs <built page directory> <output .cpp> [--analytics-endpoint=<url or /path>] [--analytics-key=<key>]";
const positional = [];
const options = {};
for (const argument of process.argv.slice(2)) {
  const option = /^--(analytics-endpoint|analytics-key)=(.*)$/s.exec(argument);
  if (option) options[option[1]] = option[2];
  else if (argument.startsWith("--")) fail(`unknown option ${argument}; ${USAGE}`);
  else positional.push(argument);
}
const [distDirectory, outputPath] = positional;
if (!distDirectory || !outputPath || positional.length !== 2) fail(USAGE);
const analytics = analyticsSettings(options);

const files = listFiles(distDirectory)
  .map((file) => ({ file, path: "/" + relative(distDirectory, file).split(sep).join("/") }))
  .sort((a, b) => a.path.localeCompare(b.path));
const modulePath = checkLayout(files.map(({ path }) => path));

let moduleHash = "";
const arrays = [];
const entries = [];
files.forEach(({ file, path }, index) => {
  const bytes = readFileSync(file);
  if (path === modulePath) moduleHash = createHash("sha256").update(bytes).digest("base64");
  const compressed = brotliCompressSync(bytes, {
    params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
  });
  const contentType = CONTENT_TYPES[path.slice(path.lastIndexOf("."))];
  arrays.push(`constexpr unsigned char kFile${index}[] = {\n${cppBytes(compressed)}\n};`);
  entries.push(`    {${cppString(path)}, ${cppString(contentType)}, kFile${index}, sizeof kFile${index}, ${bytes.length}},`);
});

const source = `// Generated by web/scripts/embed-assets.mjs from the built console page; do not edit.
#include "embedded_assets.hpp"

namespace vantorr::embedded {
namespace {

${arrays.join("\n\n")}

constexpr EmbeddedFile kFiles[] = {
${entries.join("\n")}
};

}  // namespace

std::span<const EmbeddedFile> files() { return kFiles; }

std::string_view module_script_sha256() { return ${cppString(moduleHash)}; }

std::string_view analytics_origin() { return ${cppString(analytics.origin)}; }

std::string_view analytics_key() { return ${cppString(analytics.key)}; }

}  // namespace vantorr::embedded
`;
writeFileSync(outputPath, source);
