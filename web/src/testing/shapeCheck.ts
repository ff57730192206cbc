import type { Property, Shape } from "./typeShape";

// JSON held against a shape read from the page's types (typeShape.ts): what
// does not match, by path, and which variants the JSON exercised.
//
// Strict both ways: a declared key missing from the JSON is a mismatch, and
// so is a key the JSON has but the type does not declare. The page's types
// are its copy of the core's records; a key the copy lacks is the same drift
// as a key it invents, only found later.

/** How many mismatches a check lists before it stops looking. */
const MISMATCH_LIMIT = 20;

export interface ShapeCheck {
  /** "path: what was expected, what was found", in the order met. */
  mismatches: string[];
  /** The variants met (see `variantsOf`). */
  variants: Set<string>;
}

export function checkShape(shape: Shape, value: unknown, path: string): ShapeCheck {
  const check: ShapeCheck = { mismatches: [], variants: new Set() };
  visit(check, shape, value, path, path);
  return check;
}

/**
 * Every variant a set of samples should exercise, named by where the type
 * declares it ("Server.maintenance_kind: null", "SecurityEvent.event:
 * \"FIREWALL_BLOCK\"", "Network.rules: not empty"): each option of a union
 * and a non-empty list for each list. `root` names the top of the shape.
 */
export function variantsOf(shape: Shape, root: string): Set<string> {
  const variants = new Set<string>();
  const seen = new Set<Shape>();
  const walk = (current: Shape, where: string): void => {
    if (current.kind === "union") {
      for (const option of current.options) {
        variants.add(variantName(where, option));
        walk(option, where);
      }
    } else if (current.kind === "array") {
      variants.add(`${where}: not empty`);
      walk(current.element, where);
    } else if (current.kind === "object" && !seen.has(current)) {
      seen.add(current);
      for (const property of current.properties) walk(property.shape, `${current.name}.${property.name}`);
    }
  };
  walk(shape, root);
  return variants;
}

function visit(check: ShapeCheck, shape: Shape, value: unknown, path: string, where: string): void {
  if (check.mismatches.length >= MISMATCH_LIMIT) return;
  switch (shape.kind) {
    case "union": {
      const option = shape.options.find((candidate) => matches(candidate, value, path, where));
      if (!option) return mismatch(check, path, shape.name, value);
      check.variants.add(variantName(where, option));
      return visit(check, option, value, path, where);
    }
    case "array":
      if (!Array.isArray(value)) return mismatch(check, path, "a list", value);
      if (value.length > 0) check.variants.add(`${where}: not empty`);
      value.forEach((item, index) => visit(check, shape.element, item, `${path}[${index}]`, where));
      return;
    case "object":
      if (!isRecord(value)) return mismatch(check, path, shape.name, value);
      return visitProperties(check, shape.name, shape.properties, value, path);
    case "literal":
      if (value !== shape.value) mismatch(check, path, JSON.stringify(shape.value), value);
      return;
    case "null":
      if (value !== null) mismatch(check, path, "null", value);
      return;
    default:
      if (typeof value !== shape.kind) mismatch(check, path, `a ${shape.kind}`, value);
  }
}

function visitProperties(
  check: ShapeCheck,
  typeName: string,
  properties: Property[],
  value: Record<string, unknown>,
  path: string,
): void {
  for (const property of properties) {
    const propertyPath = `${path}.${property.name}`;
    if (!(property.name in value)) {
      if (!property.optional) check.mismatches.push(`${propertyPath}: missing (declared in ${typeName})`);
      continue;
    }
    visit(check, property.shape, value[property.name], propertyPath, `${typeName}.${property.name}`);
  }
  const declared = new Set(properties.map((property) => property.name));
  for (const key of Object.keys(value)) {
    if (!declared.has(key)) check.mismatches.push(`${path}.${key}: not declared in ${typeName}`);
  }
}

function matches(shape: Shape, value: unknown, path: string, where: string): boolean {
  const trial: ShapeCheck = { mismatches: [], variants: new Set() };
  visit(trial, shape, value, path, where);
  return trial.mismatches.length === 0;
}

function mismatch(check: ShapeCheck, path: string, expected: string, value: unknown): void {
  check.mismatches.push(`${path}: expected ${expected}, found ${describe(value)}`);
}

function describe(value: unknown): string {
  if (Array.isArray(value)) return "a list";
  if (isRecord(value)) return "an object";
  if (value === undefined) return "nothing";
  const text = JSON.stringify(value);
  return text.length > 60 ? `${text.slice(0, 57)}…` : text;
}

function variantName(where: string, option: Shape): string {
  switch (option.kind) {
    case "literal":
      return `${where}: ${JSON.stringify(option.value)}`;
    case "object":
      return `${where}: ${option.name}`;
    case "array":
      return `${where}: a list`;
    case "union":
      return `${where}: ${option.name}`;
    default:
      return `${where}: ${option.kind}`;
  }
}

const isRecord = (value: unknown): value is Record<string, unknown> =>
  typeof value === "object" && value !== null && !Array.isArray(value);
