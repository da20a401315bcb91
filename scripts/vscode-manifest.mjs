// Writes the VS Code extension's package.json for packaging: the one in
// editors/vscode with the project's version and, as zol.* settings in VS
// Code's naming (keyword-case as zol.keywordCase), every formatting setting
// of the table that a client may give, as `zol-lsp --list-settings` prints
// it. Used by scripts/vscode.
//
//   node scripts/vscode-manifest.mjs MANIFEST SETTINGS.json VERSION OUTPUT
import { readFileSync, writeFileSync } from 'node:fs';

const [manifestPath, settingsPath, version, outputPath] = process.argv.slice(2);
const manifest = JSON.parse(readFileSync(manifestPath, 'utf8'));
const settings = JSON.parse(readFileSync(settingsPath, 'utf8'));

// "keyword-case" -> "keywordCase".
const vscodeKey = (name) => name.replace(/-([a-z])/g, (_, letter) => letter.toUpperCase());

function property(setting, order) {
  const help = setting.help.charAt(0).toUpperCase() + setting.help.slice(1);
  const entry = {
    order,
    markdownDescription:
      `${help}. Applies where no \`.zolfmt.toml\` is found in a file's folder or above it: ` +
      `a project's settings file decides for the files below it (key \`${setting.name}\`).`,
  };
  switch (setting.kind) {
    case 'choice':
      return { type: 'string', enum: setting.choices, default: setting.choices[0], ...entry };
    case 'number':
      return {
        type: 'integer',
        minimum: setting.zeroIsOff ? 0 : setting.low,
        maximum: setting.high,
        default: setting.default,
        ...entry,
      };
    case 'flag':
      return { type: 'boolean', default: false, ...entry };
    case 'pair':
      return {
        type: 'array',
        items: { type: 'string' },
        minItems: 2,
        maxItems: 2,
        ...entry,
        markdownDescription: entry.markdownDescription + ' Written `["FROM", "TO"]`.',
      };
    default:
      throw new Error(`the setting ${setting.name} is of a kind unknown here: ${setting.kind}`);
  }
}

const properties = manifest.contributes.configuration.properties;
let order = 1;
for (const setting of settings) {
  if (!setting.client) continue;
  properties[`zol.${vscodeKey(setting.name)}`] = property(setting, order++);
}
manifest.version = version;
writeFileSync(outputPath, JSON.stringify(manifest, null, 2) + '\n');
