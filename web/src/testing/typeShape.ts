import ts from "typescript";

// A type of the page's source read with the TypeScript compiler into plain
// data, so that a test can hold JSON from the core against what the page
// declares (shapeCheck.ts) without the compiler in the way.

export type Shape =
  | { kind: "number" | "string" | "boolean" | "null" }
  | { kind: "literal"; value: string | number | boolean }
  | { kind: "array"; element: Shape }
  | { kind: "object"; name: string; properties: Property[] }
  | { kind: "union"; name: string; options: Shape[] };

export interface Property {
  name: string;
  optional: boolean;
  shape: Shape;
}

/**
 * The shape of the interface or type alias `typeName` declared in
 * `sourceText` (the text of `fileName`). Throws, naming the type, on what a
 * JSON value cannot be (functions, `any`, tuples, …): such a declaration
 * cannot be checked against JSON and must not pass unnoticed.
 */
export function readShape(fileName: string, sourceText: string, typeName: string): Shape {
  // No DOM library: JSON types never need it, and it is most of the parse.
  const options: ts.CompilerOptions = {
    strict: true,
    target: ts.ScriptTarget.ES2022,
    lib: ["lib.es2022.d.ts"],
    noEmit: true,
    types: [],
  };
  const host = ts.createCompilerHost(options);
  const getSourceFile = host.getSourceFile.bind(host);
  host.getSourceFile = (name, language, onError) =>
    name === fileName ? ts.createSourceFile(name, sourceText, language) : getSourceFile(name, language, onError);
  const program = ts.createProgram([fileName], options, host);
  const checker = program.getTypeChecker();
  const source = program.getSourceFile(fileName);
  const declaration = source?.statements.find(
    (statement): statement is ts.InterfaceDeclaration | ts.TypeAliasDeclaration =>
      (ts.isInterfaceDeclaration(statement) || ts.isTypeAliasDeclaration(statement)) &&
      statement.name.text === typeName,
  );
  const symbol = declaration && checker.getSymbolAtLocation(declaration.name);
  if (!symbol) throw new Error(`${fileName} declares no type ${typeName}`);
  return new ShapeReader(checker).read(checker.getDeclaredTypeOfSymbol(symbol));
}

class ShapeReader {
  // One shape per type, filled in place, so a type that refers to itself ends.
  private readonly objects = new Map<ts.Type, Shape>();

  constructor(private readonly checker: ts.TypeChecker) {}

  read(type: ts.Type): Shape {
    const { flags } = type;
    if (flags & ts.TypeFlags.Boolean) return { kind: "boolean" };
    if (flags & ts.TypeFlags.Number) return { kind: "number" };
    if (flags & ts.TypeFlags.String) return { kind: "string" };
    if (flags & ts.TypeFlags.Null) return { kind: "null" };
    if (type.isStringLiteral() || type.isNumberLiteral()) return { kind: "literal", value: type.value };
    if (flags & ts.TypeFlags.BooleanLiteral) return { kind: "literal", value: this.name(type) === "true" };
    if (type.isUnion()) return this.readUnion(type);
    if (this.checker.isArrayType(type)) {
      const [element] = this.checker.getTypeArguments(type as ts.TypeReference);
      if (element) return { kind: "array", element: this.read(element) };
    }
    if (flags & ts.TypeFlags.Object && !this.checker.isTupleType(type) && type.getCallSignatures().length === 0) {
      return this.readObject(type);
    }
    throw new Error(`a JSON value cannot have the type ${this.name(type)}`);
  }

  private readUnion(type: ts.UnionType): Shape {
    // An optional property's type carries `undefined`, which JSON never holds;
    // `boolean | null` arrives as `true | false | null`.
    const members = type.types.filter((member) => !(member.flags & ts.TypeFlags.Undefined));
    const booleans = members.filter((member) => member.flags & ts.TypeFlags.BooleanLiteral);
    const options = members.filter((member) => !booleans.includes(member)).map((member) => this.read(member));
    if (booleans.length === 2) options.push({ kind: "boolean" });
    else options.push(...booleans.map((member) => this.read(member)));
    return options.length === 1 && options[0] ? options[0] : { kind: "union", name: this.name(type), options };
  }

  private readObject(type: ts.Type): Shape {
    const known = this.objects.get(type);
    if (known) return known;
    const properties: Property[] = [];
    const shape: Shape = { kind: "object", name: this.name(type), properties };
    this.objects.set(type, shape);
    for (const property of this.checker.getPropertiesOfType(type)) {
      properties.push({
        name: property.name,
        optional: (property.flags & ts.SymbolFlags.Optional) !== 0,
        shape: this.read(this.checker.getTypeOfSymbol(property)),
      });
    }
    return shape;
  }

  private name(type: ts.Type): string {
    return this.checker.typeToString(type);
  }
}
