/**
 * The interface's layers, read from where a file sits: app on top, then the
 * feature folders, then shared, then domain. A file may import its own layer
 * or one below it; a feature never imports another feature, so what two
 * features need moves down into shared or domain. Files outside the four
 * layers (tests harnesses, benches, configs) are not checked.
 */
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const UI_ROOT = path.dirname(path.dirname(fileURLToPath(import.meta.url)));

const RANK = { domain: 0, shared: 1, feature: 2, app: 3 };

/** The layer of a path inside ui/, or null for a path outside the layers. */
export function layerOf(file) {
  const relative = path.relative(UI_ROOT, path.resolve(UI_ROOT, file));
  if (relative.startsWith('..') || path.isAbsolute(relative)) return null;
  const [top, second] = relative.split(path.sep);
  if (top === 'features' && second && second !== relative.split(path.sep).at(-1)) {
    return { kind: 'feature', name: `features/${second}` };
  }
  if (top === 'app' || top === 'shared' || top === 'domain') return { kind: top, name: top };
  return null;
}

/** Why an import from one layer into another is refused, or null when it is allowed. */
export function refusal(from, to) {
  if (!from || !to || from.name === to.name) return null;
  if (from.kind === 'feature' && to.kind === 'feature') {
    return `${from.name} may not import ${to.name}: move what both need into shared/ or domain/`;
  }
  if (RANK[to.kind] > RANK[from.kind]) {
    return `${from.name} may not import ${to.name}: imports run app → features → shared → domain`;
  }
  return null;
}

export const importLayers = {
  meta: {
    type: 'problem',
    docs: { description: 'imports run app → features → shared → domain; features stay apart' },
    schema: [],
  },
  create(context) {
    const file = context.filename;
    const from = layerOf(file);
    if (!from) return {};
    const check = (node, source) => {
      if (!source || typeof source.value !== 'string' || !source.value.startsWith('.')) return;
      const target = path.resolve(path.dirname(file), source.value);
      const why = refusal(from, layerOf(target));
      if (why) context.report({ node, message: why });
    };
    return {
      ImportDeclaration: (node) => check(node, node.source),
      ExportNamedDeclaration: (node) => check(node, node.source),
      ExportAllDeclaration: (node) => check(node, node.source),
      ImportExpression: (node) => check(node, node.source),
    };
  },
};

export default { rules: { 'import-layers': importLayers } };
